// PrefValue: one stored preference value and its key, as the preference store and the save dump see them.
//
// A value is a 32-bit integer, a single-precision float or a text; the kind travels with the value, so a
// key written as one kind and read as another is detectable (PrefStore.h says how the store reads it).
// Plain values: copy them freely, nothing here owns anything beyond its own strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The order of the alternatives matches PrefKind.
using PrefValue = std::variant<std::int32_t, float, std::string>;

enum class PrefKind { Int = 0, Float = 1, Text = 2 };

struct PrefEntry {
  std::string key;
  PrefValue value;

  // Floats compare as floats here (0 == -0, NaN != NaN); compare bit patterns where that matters.
  bool operator==(const PrefEntry&) const = default;
};

[[nodiscard]] inline PrefKind KindOf(const PrefValue& value) { return static_cast<PrefKind>(value.index()); }

// "int", "float" or "text": the names the save dump writes.
[[nodiscard]] std::string_view PrefKindName(PrefKind kind);

// A number's text as the save dump writes it, appended to out: an int in decimal, a float as the shortest text
// that reads back to the same float (std::to_chars: "0.1", "1e+20", "inf", "nan").
void AppendNumberText(std::string& out, std::int32_t value);
void AppendNumberText(std::string& out, float value);

} // namespace engine
