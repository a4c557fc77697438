#include "game/frame/NumberText.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace game {

namespace {

// The "en-US" symbols.
constexpr std::string_view NAN_SYMBOL = "NaN";
constexpr std::string_view POSITIVE_INFINITY_SYMBOL = "Infinity";
constexpr std::string_view NEGATIVE_INFINITY_SYMBOL = "-Infinity";

// Significant digits that double.ToString() and the custom formats work with.
constexpr int DOUBLE_PRECISION = 15;

// ---------------------------------------------------------------------------------------------------------------
// Digits: a value as 0.d1d2d3... x 10^scale, at most 15 digits, no trailing zeros (no digits for zero).

struct Digits {
  std::array<char, DOUBLE_PRECISION + 1> digits{};
  int count = 0;
  int scale = 0;
  bool negative = false;
};

// Reads "d.ddd...e[+-]x" as printed by std::to_chars in scientific form.
int ScientificExponent(const char* first, const char* last) {
  const char* e = std::find(first, last, 'e');
  int exponent = 0;
  const char* p = e + 1;
  if (p < last && *p == '+') {
    ++p;
  }
  std::from_chars(p, last, exponent);
  return exponent;
}

// The 15 most significant digits of a finite value, rounded half away from zero on its exact binary value.
Digits ToDigits15(double value) {
  Digits result;
  result.negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {
    return result;
  }

  // 16 correctly rounded digits decide the rounding unless the 16th is a 5: then the exact value might lie on
  // either side of the half, and only its exact expansion (at most 767 significant digits) can tell.
  std::array<char, 40> shortBuf{};
  const auto shortEnd = std::to_chars(shortBuf.data(), shortBuf.data() + shortBuf.size(), magnitude,
                                      std::chars_format::scientific, DOUBLE_PRECISION)
                            .ptr;
  std::array<char, DOUBLE_PRECISION + 1> mantissa{};
  mantissa[0] = shortBuf[0];
  std::copy(shortBuf.data() + 2, shortBuf.data() + 2 + DOUBLE_PRECISION, mantissa.data() + 1);
  int exponent = ScientificExponent(shortBuf.data(), shortEnd);

  bool roundUp = mantissa[DOUBLE_PRECISION] > '5';
  if (mantissa[DOUBLE_PRECISION] == '5') {
    std::array<char, 800> exactBuf{};
    std::to_chars(exactBuf.data(), exactBuf.data() + exactBuf.size(), magnitude, std::chars_format::scientific, 767);
    // Digit 16 of the exact expansion is at index 16 (after "d.").
    roundUp = exactBuf[DOUBLE_PRECISION + 1] >= '5';
  }

  int count = DOUBLE_PRECISION;
  if (roundUp) {
    int i = DOUBLE_PRECISION - 1;
    while (i >= 0 && mantissa[static_cast<std::size_t>(i)] == '9') {
      mantissa[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++mantissa[static_cast<std::size_t>(i)];
    } else {
      mantissa[0] = '1';
      count = 1;
      ++exponent;
    }
  }
  while (count > 0 && mantissa[static_cast<std::size_t>(count - 1)] == '0') {
    --count;
  }
  std::copy(mantissa.data(), mantissa.data() + count, result.digits.data());
  result.count = count;
  result.scale = exponent + 1;
  return result;
}

// Rounds to `pos` digits after the start (pos may be <= 0), half away from zero; a zero result loses its sign.
void RoundDigits(Digits& d, int pos) {
  int i = 0;
  while (i < pos && i < d.count) {
    ++i;
  }
  if (i == pos && i < d.count && d.digits[static_cast<std::size_t>(i)] >= '5') {
    while (i > 0 && d.digits[static_cast<std::size_t>(i - 1)] == '9') {
      --i;
    }
    if (i > 0) {
      ++d.digits[static_cast<std::size_t>(i - 1)];
    } else {
      ++d.scale;
      d.digits[0] = '1';
      i = 1;
    }
  } else {
    while (i > 0 && d.digits[static_cast<std::size_t>(i - 1)] == '0') {
      --i;
    }
  }
  if (i == 0) {
    d.scale = 0;
    d.negative = false;
  }
  d.count = i;
}

void AppendExponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) {
    out += '0';
  }
  out += std::to_string(magnitude);
}

// ---------------------------------------------------------------------------------------------------------------
// Parsing.

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The white space that C#'s String.Trim() removes, in UTF-8: the ASCII controls and space, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
std::size_t UnicodeWhiteLengthAt(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  if (IsWhite(s[i])) {
    return 1;
  }
  if (i + 1 < s.size() && byte(i) == 0xC2 && (byte(i + 1) == 0x85 || byte(i + 1) == 0xA0)) {
    return 2;
  }
  if (i + 2 < s.size()) {
    const unsigned code = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    if (code == 0xE19A80 || (code >= 0xE28080 && code <= 0xE2808A) || code == 0xE280A8 || code == 0xE280A9 ||
        code == 0xE280AF || code == 0xE2819F || code == 0xE38080) {
      return 3;
    }
  }
  return 0;
}

std::size_t UnicodeWhiteLengthBefore(std::string_view s, std::size_t end) {
  for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
    if (UnicodeWhiteLengthAt(s, end - len) == len) {
      return len;
    }
  }
  return 0;
}

std::string_view TrimUnicode(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const std::size_t len = UnicodeWhiteLengthAt(s, begin);
    if (len == 0) {
      break;
    }
    begin += len;
  }
  std::size_t end = s.size();
  while (end > begin) {
    const std::size_t len = UnicodeWhiteLengthBefore(s, end);
    if (len == 0) {
      break;
    }
    end -= len;
  }
  return s.substr(begin, end - begin);
}

// After the number: trailing white space, then only NUL characters may follow (as .NET accepts).
bool OnlyTrailingWhite(std::string_view text, std::size_t i) {
  while (i < text.size() && IsWhite(text[i])) {
    ++i;
  }
  while (i < text.size() && text[i] == '\0') {
    ++i;
  }
  return i == text.size();
}

// Leading white space and one sign; returns the position after them.
std::size_t SkipLeadingWhiteAndSign(std::string_view text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && IsWhite(text[i])) {
    ++i;
  }
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return i;
}

// The largest amount as DoubleToText writes it: 1.79769313486232E+308, which is above the largest double.
constexpr std::string_view LARGEST_WRITTEN_DIGITS = "179769313486232";
constexpr long long LARGEST_WRITTEN_POINT = 309; // 0.179769313486232 x 10^309

// `clampWrittenMax`: read a text that overflows only because the largest double was rounded up to 15 digits
// (up to 1.79769313486232E+308) as the largest double instead of failing.
NumberParseStatus ParseFloatNumber(std::string_view text, double& result, bool clampWrittenMax) {
  bool negative = false;
  std::size_t i = SkipLeadingWhiteAndSign(text, negative);

  // Significant digits without leading zeros; the value is digits x 10^exponent10.
  std::string digits;
  long long exponent10 = 0;
  bool anyDigit = false;
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (c != '0' || !digits.empty()) {
        digits += c;
      }
      if (seenPoint) {
        --exponent10;
      }
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (c == ',' && anyDigit && !seenPoint) {
      // a group separator: allowed anywhere in the integer part after its first digit
    } else {
      break;
    }
  }
  if (!anyDigit) {
    return NumberParseStatus::BadFormat;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool exponentNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      exponentNegative = text[j] == '-';
      ++j;
    }
    if (j < text.size() && IsDigit(text[j])) {
      long long exponent = 0;
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        exponent = std::min(exponent * 10 + (text[j] - '0'), 1'000'000'000LL);
      }
      exponent10 += exponentNegative ? -exponent : exponent;
      i = j;
    }
    // "1e" or "1e+" leave the 'e' unread, which then fails below.
  }
  if (!OnlyTrailingWhite(text, i)) {
    return NumberParseStatus::BadFormat;
  }

  if (digits.empty()) {
    // A zero keeps its minus sign only when written with a decimal point, as .NET does.
    result = negative && seenPoint ? -0.0 : 0.0;
    return NumberParseStatus::Ok;
  }
  // The value is 0.<digits> x 10^pointPosition.
  const long long pointPosition = exponent10 + static_cast<long long>(digits.size());
  // Trailing zeros carry no information; dropping them keeps the exponent text short.
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent10;
  }
  const bool atMostWrittenMax =
      pointPosition < LARGEST_WRITTEN_POINT ||
      (pointPosition == LARGEST_WRITTEN_POINT && std::string_view(digits) <= LARGEST_WRITTEN_DIGITS);
  digits += 'e';
  digits += std::to_string(exponent10);
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Out of range either way: too large is an overflow, too small is zero.
    if (pointPosition <= 0) {
      value = 0.0;
    } else if (clampWrittenMax && atMostWrittenMax) {
      value = std::numeric_limits<double>::max();
    } else {
      return NumberParseStatus::Overflow;
    }
  } else if (ec != std::errc()) {
    return NumberParseStatus::BadFormat;
  }
  result = negative ? -value : value;
  return NumberParseStatus::Ok;
}

bool ParseSymbol(std::string_view text, double& result) {
  const std::string_view trimmed = TrimUnicode(text);
  if (trimmed == POSITIVE_INFINITY_SYMBOL) {
    result = std::numeric_limits<double>::infinity();
  } else if (trimmed == NEGATIVE_INFINITY_SYMBOL) {
    result = -std::numeric_limits<double>::infinity();
  } else if (trimmed == NAN_SYMBOL) {
    result = std::numeric_limits<double>::quiet_NaN();
  } else {
    return false;
  }
  return true;
}

template <class Int> NumberParseStatus ParseInteger(std::string_view text, Int& result) {
  bool negative = false;
  std::size_t i = SkipLeadingWhiteAndSign(text, negative);
  const std::size_t start = i;
  // Accumulate the magnitude as unsigned; one past the maximum is allowed for the minimum value.
  using Unsigned = std::make_unsigned_t<Int>;
  const Unsigned limit = static_cast<Unsigned>(std::numeric_limits<Int>::max()) + (negative ? 1U : 0U);
  Unsigned magnitude = 0;
  bool overflow = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const auto digit = static_cast<Unsigned>(text[i] - '0');
    if (magnitude > (limit - digit) / 10U) {
      overflow = true;
    } else {
      magnitude = magnitude * 10U + digit;
    }
  }
  if (i == start || !OnlyTrailingWhite(text, i)) {
    return NumberParseStatus::BadFormat;
  }
  if (overflow) {
    return NumberParseStatus::Overflow;
  }
  result = negative ? static_cast<Int>(Unsigned{0} - magnitude) : static_cast<Int>(magnitude);
  return NumberParseStatus::Ok;
}

} // namespace

std::string_view NumberParseMessage(NumberParseStatus status, std::string_view typeName) {
  switch (status) {
  case NumberParseStatus::Ok: return "";
  case NumberParseStatus::BadFormat: return "Input string was not in a correct format.";
  case NumberParseStatus::Overflow:
    if (typeName == "Int64") {
      return "Value was either too large or too small for an Int64.";
    }
    if (typeName == "Single") {
      return "Value was either too large or too small for a Single.";
    }
    if (typeName == "Double") {
      return "Value was either too large or too small for a Double.";
    }
    return "Value was either too large or too small for an Int32.";
  }
  return "";
}

void DoubleToText(double value, std::string& out) {
  out.clear();
  if (std::isnan(value)) {
    out.assign(NAN_SYMBOL);
    return;
  }
  if (std::isinf(value)) {
    out.assign(value > 0 ? POSITIVE_INFINITY_SYMBOL : NEGATIVE_INFINITY_SYMBOL);
    return;
  }
  const Digits d = ToDigits15(value);
  if (d.count == 0) {
    out.assign("0");
    return;
  }
  if (d.negative) {
    out += '-';
  }
  const bool scientific = d.scale > DOUBLE_PRECISION || d.scale < -3;
  int pointPos = scientific ? 1 : d.scale;
  int next = 0;
  if (pointPos > 0) {
    for (; pointPos > 0; --pointPos) {
      out += next < d.count ? d.digits[static_cast<std::size_t>(next++)] : '0';
    }
  } else {
    out += '0';
  }
  if (next < d.count || pointPos < 0) {
    out += '.';
    for (; pointPos < 0; ++pointPos) {
      out += '0';
    }
    for (; next < d.count; ++next) {
      out += d.digits[static_cast<std::size_t>(next)];
    }
  }
  if (scientific) {
    AppendExponent(out, d.scale - 1);
  }
}

std::string DoubleToText(double value) {
  std::string out;
  DoubleToText(value, out);
  return out;
}

namespace {

NumberParseStatus ParseDoubleOrSymbol(std::string_view text, double& result, bool clampWrittenMax) {
  double value = 0.0;
  const NumberParseStatus status = ParseFloatNumber(text, value, clampWrittenMax);
  if (status == NumberParseStatus::Ok) {
    result = value;
    return status;
  }
  if (ParseSymbol(text, value)) {
    result = value;
    return NumberParseStatus::Ok;
  }
  return status;
}

} // namespace

NumberParseStatus ParseDouble(std::string_view text, double& result) {
  return ParseDoubleOrSymbol(text, result, false);
}

NumberParseStatus ParseSingle(std::string_view text, float& result) {
  double value = 0.0;
  const NumberParseStatus status = ParseDouble(text, value);
  if (status != NumberParseStatus::Ok) {
    return status;
  }
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) {
    // Narrowing rounds to the largest float up to half a unit above it; beyond that it would be infinite.
    const double halfUnitAbove = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (std::fabs(value) >= halfUnitAbove) {
      return NumberParseStatus::Overflow;
    }
    result = value < 0 ? -FLT_MAX : FLT_MAX;
    return NumberParseStatus::Ok;
  }
  result = static_cast<float>(value);
  return NumberParseStatus::Ok;
}

NumberParseStatus ParseInt32(std::string_view text, std::int32_t& result) { return ParseInteger(text, result); }
NumberParseStatus ParseInt64(std::string_view text, std::int64_t& result) { return ParseInteger(text, result); }

std::optional<double> TryParseDouble(std::string_view text) {
  double value = 0.0;
  if (ParseDouble(text, value) != NumberParseStatus::Ok) {
    return std::nullopt;
  }
  return value;
}

std::optional<float> TryParseSingle(std::string_view text) {
  float value = 0.0F;
  if (ParseSingle(text, value) != NumberParseStatus::Ok) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::int32_t> TryParseInt32(std::string_view text) {
  std::int32_t value = 0;
  if (ParseInt32(text, value) != NumberParseStatus::Ok) {
    return std::nullopt;
  }
  return value;
}

std::string_view TrimText(std::string_view text) { return TrimUnicode(text); }

double ParseStoredAmount(std::string_view text) {
  double value = 0.0;
  return ParseDoubleOrSymbol(text, value, true) == NumberParseStatus::Ok ? value : 0.0;
}

std::string FormatFixed(double value, int decimals) {
  if (std::isnan(value)) {
    return std::string(NAN_SYMBOL);
  }
  if (std::isinf(value)) {
    return std::string(value > 0 ? POSITIVE_INFINITY_SYMBOL : NEGATIVE_INFINITY_SYMBOL);
  }
  decimals = std::clamp(decimals, 0, DOUBLE_PRECISION);
  Digits d = ToDigits15(value);
  if (d.count == 0) {
    d.negative = false;
    d.scale = 0;
  } else {
    RoundDigits(d, d.scale + decimals);
  }
  std::string out;
  if (d.negative) {
    out += '-';
  }
  if (d.scale > 0) {
    for (int i = 0; i < d.scale; ++i) {
      out += i < d.count ? d.digits[static_cast<std::size_t>(i)] : '0';
    }
  } else {
    out += '0';
  }
  if (decimals > 0) {
    out += '.';
    for (int k = 0; k < decimals; ++k) {
      const int pos = d.scale + k;
      out += pos >= 0 && pos < d.count ? d.digits[static_cast<std::size_t>(pos)] : '0';
    }
  }
  return out;
}

} // namespace game
