// Stored amounts and label numbers must read exactly as the C# runtime printed them ("en-US", .NET Framework
// rules): the save format depends on the first, every price label on the second.
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/frame/NumberText.h"

namespace game {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

struct TextCase {
  double value;
  const char* text;
};

TEST(NumberTextTest, DoubleToTextWritesGeneralFormatWith15Digits) {
  const TextCase cases[] = {
      {1234567.5, "1234567.5"},
      {180, "180"},
      {1.5e20, "1.5E+20"},
      {1234567890123456789.0, "1.23456789012346E+18"},
      {999999999999999.0, "999999999999999"}, // 15 digits still plain
      {1e15, "1E+15"},                        // exponent form from 10^15 up
      {999999999999999.5, "1E+15"},           // rounding carries into a new digit
      {0.0001, "0.0001"},
      {0.000123456, "0.000123456"},
      {1e-5, "1E-05"},
      {-1.5e-7, "-1.5E-07"},
      {1e100, "1E+100"},
      {159.939998626709, "159.939998626709"},
      {static_cast<double>(159.94F), "159.940002441406"}, // a float price widened to double
      {0.1, "0.1"},
      {0.3, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {-2.5, "-2.5"},
      {-1234567890.25, "-1234567890.25"},
      {0.0, "0"},
      {-0.0, "0"},
      {1234567890123445.0, "1.23456789012345E+15"}, // an exact tie at the 16th digit rounds away from zero
      {DBL_MAX, "1.79769313486232E+308"},
      {5e-324, "4.94065645841247E-324"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {INF, "Infinity"},
      {-INF, "-Infinity"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(DoubleToText(c.value), c.text) << "value " << c.value;
  }
}

TEST(NumberTextTest, StoredAmountsReadBackAsWritten) {
  // Up to 15 significant digits an amount survives the text; beyond, it keeps its 15 most significant digits.
  for (const double value : {1234567.5, 1.5e20, 180.0, 0.0001, 1e-5, -42.125, 123456789012345.0, 5e-324}) {
    EXPECT_EQ(ParseStoredAmount(DoubleToText(value)), value) << DoubleToText(value);
  }
  EXPECT_EQ(ParseStoredAmount(DoubleToText(1234567890123456789.0)), 1.23456789012346e18);
  EXPECT_EQ(ParseStoredAmount(DoubleToText(INF)), INF);
  // The largest amounts are written rounded up beyond the largest double; double.Parse calls that an overflow,
  // but the save reads them back as the largest double instead of wiping the balance to 0.
  double parsed = 0;
  EXPECT_EQ(ParseDouble(DoubleToText(DBL_MAX), parsed), NumberParseStatus::Overflow);
  EXPECT_EQ(ParseStoredAmount(DoubleToText(DBL_MAX)), DBL_MAX);
  EXPECT_EQ(ParseStoredAmount(DoubleToText(-DBL_MAX)), -DBL_MAX);
  EXPECT_EQ(ParseStoredAmount("1.79769313486233E+308"), 0);
  EXPECT_TRUE(std::isnan(ParseStoredAmount(DoubleToText(std::nan("")))));
}

struct ParseCase {
  std::string_view text;
  double value;
};

TEST(NumberTextTest, ParseDoubleAcceptsWhatTheCultureAccepts) {
  const ParseCase cases[] = {
      {"1234567.5", 1234567.5},
      {"  42  ", 42},
      {"\t-3.5\r\n", -3.5},
      {"+7", 7},
      {"1,234,567.5", 1234567.5}, // group separators before the point
      {"1,,2", 12},               // anywhere after the first digit
      {"1E+20", 1e20},
      {"1.5e-5", 1.5e-5},
      {"2E3", 2000},
      {".5", 0.5},
      {"5.", 5},
      {"007", 7},
      {"1e-400", 0}, // too small reads as zero
      {"Infinity", INF},
      {"-Infinity", -INF},
      {" Infinity\u00a0", INF},            // the symbols are compared after a Unicode trim
      {std::string_view("12\0\0", 4), 12}, // trailing NULs are accepted
  };
  for (const ParseCase& c : cases) {
    double value = -1;
    ASSERT_EQ(ParseDouble(c.text, value), NumberParseStatus::Ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
  double nan = 0;
  ASSERT_EQ(ParseDouble("NaN", nan), NumberParseStatus::Ok);
  EXPECT_TRUE(std::isnan(nan));
}

TEST(NumberTextTest, ParseDoubleRefusesEverythingElseAndTheSaveReadsZero) {
  const char* bad[] = {"12abc", "",    " ",        "abc",       "1e",   "1e+", ",5",  "1.2.3", "1.5,0",
                       "- 5",   "+-5", "infinity", "+Infinity", "0x10", "1 2", "1..", "e5",    "."};
  for (const char* text : bad) {
    double value = -1;
    EXPECT_EQ(ParseDouble(text, value), NumberParseStatus::BadFormat) << '"' << text << '"';
    EXPECT_EQ(value, -1) << "result untouched for \"" << text << '"';
    EXPECT_EQ(ParseStoredAmount(text), 0) << '"' << text << '"';
  }
  double value = -1;
  EXPECT_EQ(ParseDouble("1e400", value), NumberParseStatus::Overflow);
  EXPECT_EQ(ParseDouble("-1.8e308", value), NumberParseStatus::Overflow);
  EXPECT_EQ(ParseStoredAmount("1e400"), 0);
}

TEST(NumberTextTest, IntegerAndSingleParsesFollowTheirRanges) {
  std::int32_t i = 0;
  EXPECT_EQ(ParseInt32(" -12 ", i), NumberParseStatus::Ok);
  EXPECT_EQ(i, -12);
  EXPECT_EQ(ParseInt32("-2147483648", i), NumberParseStatus::Ok);
  EXPECT_EQ(i, INT32_MIN);
  EXPECT_EQ(ParseInt32("2147483648", i), NumberParseStatus::Overflow);
  for (const char* bad : {"1.0", "1e3", "1,000", "", "+", "12abc"}) {
    EXPECT_EQ(ParseInt32(bad, i), NumberParseStatus::BadFormat) << bad;
  }
  std::int64_t l = 0;
  EXPECT_EQ(ParseInt64("9223372036854775807", l), NumberParseStatus::Ok);
  EXPECT_EQ(l, INT64_MAX);
  EXPECT_EQ(ParseInt64("9223372036854775808", l), NumberParseStatus::Overflow);

  float f = 0;
  EXPECT_EQ(ParseSingle("3.4028235E+38", f), NumberParseStatus::Ok);
  EXPECT_EQ(f, FLT_MAX);
  EXPECT_EQ(ParseSingle("3.5E+38", f), NumberParseStatus::Overflow);
  EXPECT_EQ(ParseSingle("0.1", f), NumberParseStatus::Ok);
  EXPECT_EQ(f, 0.1F);
}

struct FixedCase {
  double value;
  int decimals;
  const char* text;
};

TEST(NumberTextTest, FixedFormatsRoundHalfAwayFromZeroOn15Digits) {
  const FixedCase cases[] = {
      {999.96, 0, "1000"},
      {999.4, 0, "999"},
      {0.5, 0, "1"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {-0.4, 0, "0"}, // a result of zero has no sign
      {-0.0, 1, "0.0"},
      {100.05, 1, "100.1"}, // 100.05 is 100.0499999... in binary, but 15 digits make it a tie
      {1.005, 2, "1.01"},
      {1.234, 2, "1.23"},
      {0.004, 2, "0.00"},
      {0.005, 2, "0.01"},
      {999.999, 1, "1000.0"},
      {12.3, 2, "12.30"},
      {1e20, 0, "100000000000000000000"},
      {1234567890123456789.0, 0, "1234567890123460000"}, // digits beyond the 15th print as zeros
      {-5000, 0, "-5000"},
      {std::numeric_limits<double>::quiet_NaN(), 0, "NaN"},
      {-INF, 1, "-Infinity"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals << " decimals";
  }
}

TEST(NumberTextTest, TrimTextRemovesUnicodeWhiteSpace) {
  EXPECT_EQ(TrimText(" \t\r\nab c\r"), "ab c");
  EXPECT_EQ(TrimText("\u3000\u00a0x\u2003"), "x");
  EXPECT_EQ(TrimText("\u200bx"), "\u200bx"); // a zero-width space is not white space in C#
  EXPECT_EQ(TrimText(" \r "), "");
}

} // namespace
} // namespace game
