// The save dump: its exact text, an exact round trip of every kind of value, and the line-numbered errors
// of a file that does not read.
#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "PrefTestFiles.h"
#include "engine/prefs/SaveDump.h"

namespace {

using engine::FormatDump;
using engine::ParseDump;
using engine::PrefEntry;
using prefs_test::Describe;

TEST(SaveDump, WritesOneSortedEscapedLinePerEntry) {
  // The keys are out of order here, so the expected text shows that FormatDump does the sorting.
  // The German word is split before its last letter because a hex escape swallows every hex digit
  // after it, and e is one.
  const std::vector<PrefEntry> entries = {
      {"zeta", std::int32_t{-5}},
      {"\xc3\x89tage \xf0\x9f\x99\x82", std::string("Gr\xc3\xbc\xc3\x9f"
                                                    "e")},
      {"alpha", 0.1f},
      {"tab\tkey", std::string("a\\b\nc\rd\te")},
      {"big", 1e10f},
  };
  // Order is by bytes: the accented key starts with 0xc3, above the 0x7a of z, so it comes last.
  // Tabs inside keys and values are escaped, which leaves a raw tab to mean only a field
  // separator. 0.1f is written as 0.1, not with the extra digits of its exact value.
  EXPECT_EQ(FormatDump(entries), "alpha\tfloat\t0.1\n"
                                 "big\tfloat\t1e+10\n"
                                 "tab\\tkey\ttext\ta\\\\b\\nc\\rd\\te\n"
                                 "zeta\tint\t-5\n"
                                 "\xc3\x89tage \xf0\x9f\x99\x82\ttext\tGr\xc3\xbc\xc3\x9f"
                                 "e\n");
}

TEST(SaveDump, ReadsBackExactlyWhatItWrote) {
  // These are the values a text format loses most easily: the ends of each range, the sign of
  // zero, infinities, NaNs with either sign, and text that already looks escaped. The last entry
  // passes its length of 3, since construction from a plain literal would stop at the NUL.
  std::vector<PrefEntry> entries = {
      {"", std::string("")},
      {"int max", std::int32_t{std::numeric_limits<std::int32_t>::max()}},
      {"int min", std::int32_t{std::numeric_limits<std::int32_t>::min()}},
      {"float -0", -0.0f},
      {"float denormal", std::numeric_limits<float>::denorm_min()},
      {"float max", std::numeric_limits<float>::max()},
      {"float third", 1.0f / 3.0f},
      {"float -inf", -std::numeric_limits<float>::infinity()},
      {"float nan", std::numeric_limits<float>::quiet_NaN()},
      {"float -nan", -std::numeric_limits<float>::quiet_NaN()},
      {"escapes", std::string("\\t is not a tab\\, \t is\n\r\n\\")},
      {"key\twith\nbreaks\\", std::string("value\\n")},
      {"non-ASCII \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x99\x82", std::string("Gr\xc3\xbc\xc3\x9f"
                                                                          "e \xe2\x82\xac")},
      {"nul", std::string("a\0b", 3)},
  };
  const std::string text = FormatDump(entries);
  const engine::DumpParseResult parsed = ParseDump(text);
  // The streamed part runs only when the assertion fails, so the error is read only when there is
  // one.
  ASSERT_TRUE(parsed.Ok()) << parsed.error->line << ": " << parsed.error->message;

  // Parsed entries come back in key order, so the originals need the same order before the lists
  // are compared.
  std::sort(entries.begin(), entries.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  // Comparing descriptions compares float bits. Comparing the floats themselves would fail for
  // NaN, which never equals itself, and would accept 0 in place of -0.
  EXPECT_EQ(Describe(parsed.entries), Describe(entries));
  EXPECT_EQ(FormatDump(parsed.entries), text);
}

TEST(SaveDump, AcceptsBlankLinesCrlfAndNoLastLineFeed) {
  // The keys arrive as b, a, c and are expected as a, b, c, so the parser sorts as well. The empty
  // text value before the carriage return is valid and must not pick up that character.
  const engine::DumpParseResult parsed = ParseDump("\nb\tint\t1\r\n\n\na\ttext\t\r\nc\tfloat\t2.5");
  ASSERT_TRUE(parsed.Ok()) << parsed.error->message;
  EXPECT_EQ(Describe(parsed.entries), (std::vector<std::string>{"a text ", "b int 1", "c float 0x40200000"}));
  EXPECT_TRUE(ParseDump("").Ok());
}

TEST(SaveDump, ReportsTheFirstBadLineAndReturnsNothing) {
  const struct {
    const char* text;
    int line;
    const char* message; // part of the error
  } cases[] = {
      {"a\tint\t1\nb\tbool\ttrue\n", 2, "unknown kind 'bool' (expected int, float or text) for key 'b'"},
      {"a\tint\n", 1, "found 2 field(s)"},
      {"just words\n", 1, "found 1 field(s)"},
      {"a\ttext\tx\ty\n", 1, "found 4 field(s)"},
      {"a\tint\t12abc\n", 1, "bad integer '12abc' for key 'a'"},
      {"a\tint\t\n", 1, "bad integer ''"},
      {"a\tint\t 1\n", 1, "bad integer ' 1'"},
      {"a\tint\t1.5\n", 1, "bad integer '1.5'"},
      {"a\tint\t2147483648\n", 1, "integer '2147483648' is out of range"},
      {"a\tint\t-2147483649\n", 1, "integer '-2147483649' is out of range"},
      {"a\tfloat\t1.5f\n", 1, "bad float '1.5f'"},
      {"a\tfloat\t\n", 1, "bad float ''"},
      {"a\tfloat\t1e39\n", 1, "float '1e39' is out of range"},
      {"a\ttext\tx\\qy\n", 1, "unknown escape \\q"},
      {"a\ttext\tx\\\n", 1, "lone backslash"},
      {"a\\x\tint\t1\n", 1, "bad key 'a\\x'"},
      {"a\tint\t1\n\nb\tint\t2\na\ttext\tz\n", 4, "key 'a' appears again (first on line 1)"},
      {"\n\r\n\na\tnumber\t1\nb\tbool\t1\n", 4, "unknown kind 'number'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const engine::DumpParseResult parsed = ParseDump(c.text);
    // This must stop the test on failure, because the checks below read the error, which a
    // successful parse does not have.
    ASSERT_FALSE(parsed.Ok());
    EXPECT_EQ(parsed.error->line, c.line);
    EXPECT_NE(parsed.error->message.find(c.message), std::string::npos) << parsed.error->message;
    EXPECT_TRUE(parsed.entries.empty());
  }
}

} // namespace
