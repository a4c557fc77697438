// TextFormat: C#'s composite formatting ("Reach {0} gold"), for the texts of the tables.
//
// Format items are "{index}", "{index,alignment}" or "{index:format}" with the arguments already given as text
// (a format after ':' is therefore not applied); "{{" and "}}" stand for braces. A text the C# runtime would
// refuse (an unclosed brace, an index beyond the arguments) is logged as an error and comes back unformatted,
// so a bad table cell shows its raw text instead of stopping the game.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace game {

[[nodiscard]] std::string FormatComposite(std::string_view format, std::span<const std::string> args);

} // namespace game
