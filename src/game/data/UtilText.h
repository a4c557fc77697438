// Util::SetText and Util::SetTextFormat: the helpers of Util (frame/Util.h) that show translated text. They
// live with the languages because the text comes from the language table and the key is kept in the label's
// LangProxy, which they add when the label has none. Each does nothing for a missing label.
//
// SetText(label, date) shows a date as it is, untranslated: "{year}-{month}-{day}" without leading zeros
// (2026-01-05 shows as 2026-1-5). It leaves the label's LangProxy, if any, alone.
#pragma once

#include <chrono>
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
// The date of `time` (above).
void SetText(engine::Text* label, std::chrono::local_seconds time);

} // namespace game::Util
