// NumberText: the game's number <-> text conversions, written to match the "en-US" culture of the original
// C# runtime (.NET Framework rules) character for character.
//
// Stored amounts (gold, diamonds) are saved as text, so their encoding is part of the save format:
//   DoubleToText   double.ToString(): general format, 15 significant digits, "E+20"-style exponent from 10^15 up
//                  and below 10^-4, "NaN" / "Infinity" / "-Infinity", and "0" for both zeros.
//   ParseDouble    double.Parse with NumberStyles.Float | AllowThousands: white space around, one leading sign,
//                  ',' group separators before the point, one '.', an exponent; the exact texts "NaN",
//                  "Infinity" and "-Infinity"; a finite text out of range is an overflow, a tiny one reads 0.
//   ParseStoredAmount   the save's reading of an amount: 0 for any text that does not parse. It differs from
//                  double.Parse in one place: the text of the largest amounts, 1.79769313486232E+308 (the largest
//                  double rounded up to 15 digits, which double.Parse refuses as an overflow), reads as the
//                  largest double, so every amount the game writes reads back instead of becoming 0.
// Labels use the custom formats "0"/"#0", "#0.0" and "#0.00" (FormatFixed): the value is first taken to 15
// significant digits, then rounded half away from zero at the last shown decimal, and a result of zero never
// shows a minus sign.
//
// Digits are always produced from the exact binary value with std::to_chars and ties are rounded away from zero;
// text is always read with std::from_chars after our own grammar check, so no locale is involved. Pure
// functions, no state, no allocation on the formatting side beyond the returned string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class NumberParseStatus { Ok, BadFormat, Overflow };

// The C# texts of the failures, for messages that quote them.
std::string_view NumberParseMessage(NumberParseStatus status, std::string_view typeName);

[[nodiscard]] std::string DoubleToText(double value);
// The same into a caller's text, reusing its buffer (no allocation once it has room).
void DoubleToText(double value, std::string& out);

// double.Parse / float.Parse / int.Parse / long.Parse of the "en-US" culture. `result` is set only on Ok.
[[nodiscard]] NumberParseStatus ParseDouble(std::string_view text, double& result);
[[nodiscard]] NumberParseStatus ParseSingle(std::string_view text, float& result);
// NumberStyles.Integer: white space around, one leading sign, decimal digits only.
[[nodiscard]] NumberParseStatus ParseInt32(std::string_view text, std::int32_t& result);
[[nodiscard]] NumberParseStatus ParseInt64(std::string_view text, std::int64_t& result);

// TryParse forms: empty when the text does not parse.
[[nodiscard]] std::optional<double> TryParseDouble(std::string_view text);
[[nodiscard]] std::optional<float> TryParseSingle(std::string_view text);
[[nodiscard]] std::optional<std::int32_t> TryParseInt32(std::string_view text);

// A stored amount read back: 0 when the text does not parse.
[[nodiscard]] double ParseStoredAmount(std::string_view text);

// C#'s String.Trim(): removes the Unicode white space (ASCII controls 9-13, space, U+0085, U+00A0, U+1680,
// U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) at both ends of a UTF-8 text.
[[nodiscard]] std::string_view TrimText(std::string_view text);

// The custom formats "#0" (decimals 0; "0" is the same), "#0.0" (1) and "#0.00" (2). decimals: 0 to 15.
[[nodiscard]] std::string FormatFixed(double value, int decimals);

} // namespace game
