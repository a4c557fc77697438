// Util::SetText and Util::SetTextFormat: the helpers of Util (frame/Util.h) that show translated text. They
// live with the languages because the text comes from the language table and the key is kept in the label's
// LangProxy, which they add when the label has none. Each does nothing for a missing label.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Text;
} // namespace engine

namespace game::Util {

// Shows str translated, and records it as the label's key (kept across language changes).
void SetText(engine::Text* label, std::string_view str);
// The same with a formatted text: str's translation with {0}, {1}, ... filled from objs.
void SetTextFormat(engine::Text* label, std::string_view str, std::vector<std::string> objs);

} // namespace game::Util
