// ToolMgr's short amounts and count-downs, on a small units table loaded the way start-up loads it.
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/RefDataMgr.h"
#include "game/data/RefShop.h"
#include "game/data/RefUnits.h"
#include "game/data/ToolMgr.h"

namespace game {
namespace {

// Seven unit rows: K = 10^3 ... ac = 10^21 (which, being the last row, is never shown).
constexpr const char* SEVEN_UNITS = "position\tsuffix\n"
                                    "UnitsID\tPart\n"
                                    "0\tK\n1\tM\n2\tB\n3\tT\n4\taa\n5\tab\n6\tac\n";

// Drives ToolMgr's number, time, interpolation, rotation and random helpers against fixed expected
// results. Amount suffixes depend on a units table held in static caches, so the fixture clears
// those caches, installs a loader that answers for "units" and runs RefDataMgr's basic load before
// the test body. A test that needs another table calls LoadUnits again, which replaces the rows
// from SetUp. TearDown takes out the loader and empties the caches, because neither belongs to the
// fixture object.
class ToolMgrTest : public testing::Test {
protected:
  void LoadUnits(const char* text) {
    // Clearing comes before the load so that rows of an earlier table cannot linger; the gap test
    // relies on position 1 being really absent.
    RefUnits::cacheMap->Clear();
    RefShop::cacheMap->Clear();
    // The lambda copies the pointer, not the characters, so the text must live as long as the
    // loader is installed. String literals do. Any other table name gets nullopt.
    RefDataMgr::Instance().SetTableLoader([text](std::string_view name) -> std::optional<std::string> {
      if (name == "units") {
        return std::string(text);
      }
      return std::nullopt;
    });
    RefDataMgr::Instance().InitBasic();
  }
  void SetUp() override { LoadUnits(SEVEN_UNITS); }
  void TearDown() override {
    RefDataMgr::Instance().SetTableLoader(nullptr);
    RefUnits::cacheMap->Clear();
    RefShop::cacheMap->Clear();
  }

  ToolMgr& m_tool = ToolMgr::Instance();
};

struct AmountCase {
  double num;
  bool getFloat;
  const char* text;
};

TEST_F(ToolMgrTest, ACNumShortensAmountsWithUnits) {
  const double inf = std::numeric_limits<double>::infinity();
  // A row is divided by 1000 until it fits, and the size of the quotient picks the decimals:
  // 12345.678 becomes 12.345678 and shows two, "12.35K", while 123456 becomes 123.456 and shows
  // one, "123.5K". 1.5e20 takes six divisions to reach 150 and so uses the sixth suffix, "ab";
  // 1e21 takes seven and lands on the last row, which gives no suffix.
  const AmountCase cases[] = {
      {999, false, "999"},
      {999, true, "999.0"},
      {999.96, false, "1000"}, // below the threshold: plain rounding, no unit
      {0, false, "0"},
      {-5000, false, "-5000"}, // negative amounts are below the threshold
      {-0.4, true, "-0.4"},
      {1000, false, "1K"},
      {1234, false, "1.23K"},
      {1500, false, "1.5K"},
      {2000, false, "2K"},
      {10000, false, "10K"}, // 10.00 loses its zeros and its point
      {12345.678, false, "12.35K"},
      {123456, false, "123.5K"},
      {100000, false, "100K"}, // first decimal 0 selects "#0"
      {100050, false, "100K"},
      {100100, false, "100K"}, // (100.1 - 100) * 10 is just below 1
      {100200, false, "100.2K"},
      {999999, false, "1000K"}, // "#0.0" rounds to 1000.0, trimmed
      {1234567, true, "1.23M"}, // getFloat only matters below the threshold
      {1.5e20, false, "150ab"},
      {1e21, false, "1"}, // beyond the last usable row: no suffix
      {std::numeric_limits<double>::quiet_NaN(), false, "NaN"},
      {inf, false, "Infinity"},
      {-inf, false, "-Infinity"},
  };
  for (const AmountCase& c : cases) {
    EXPECT_EQ(m_tool.ACNum(c.num, c.getFloat, 3), c.text) << c.num << (c.getFloat ? " with decimals" : "");
  }
}

// The threshold looks at the amount before rounding: 999.5 rounds to 1000 but keeps its plain
// form, whereas 1234.5 is divided to 1.2345 and then rounded to "1K".
TEST_F(ToolMgrTest, ACNumToRoundShowsWholeQuotients) {
  EXPECT_EQ(m_tool.ACNumToRound(1234.5, 3), "1K");
  EXPECT_EQ(m_tool.ACNumToRound(999.5, 3), "1000");
  EXPECT_EQ(m_tool.ACNumToRound(999.4, 3), "999");
  EXPECT_EQ(m_tool.ACNumToRound(2500, 3), "3K"); // half away from zero
  EXPECT_EQ(m_tool.ACNumToRound(1.5e20, 3), "150ab");
  EXPECT_EQ(m_tool.ACNumToRound(std::numeric_limits<double>::infinity(), 3), "Infinity");
}

TEST_F(ToolMgrTest, UnitSuffixesComeFromTheUnitsTable) {
  // The capture starts before the lookups so that index 0, the last row and a negative index are
  // shown to be quiet as well as empty. The index counts divisions by 1000, so it is one above the
  // table position: GetUnit(1) reads position 0.
  engine::LogCapture log;
  EXPECT_EQ(m_tool.GetUnit(0), "");
  EXPECT_EQ(m_tool.GetUnit(1), "K");
  EXPECT_EQ(m_tool.GetUnit(6), "ab");
  EXPECT_EQ(m_tool.GetUnit(7), ""); // the last row is never used
  EXPECT_EQ(m_tool.GetUnit(-1), "");
  EXPECT_TRUE(log.Lines().empty());

  // Exactly 1000 has no unit here, although ACNum shows it as "1K". One million is divided once to
  // 1000 and stops at K; one more gives 1000.001, which is divided again and reaches M. Infinity
  // stays infinite however often it is divided, so it needs an answer of its own.
  EXPECT_EQ(m_tool.GetNumToUnit(1000), "");
  EXPECT_EQ(m_tool.GetNumToUnit(1001), "K");
  EXPECT_EQ(m_tool.GetNumToUnit(1e6), "K"); // strictly greater than 1000 to divide again
  EXPECT_EQ(m_tool.GetNumToUnit(1e6 + 1), "M");
  EXPECT_EQ(m_tool.GetNumToUnit(std::numeric_limits<double>::infinity()), "");
}

TEST_F(ToolMgrTest, AGapInTheUnitsTableGivesAnEmptySuffixAndTheLookupError) {
  // Position 1 is left out, and T follows B so that B is not the last row. 1234567 needs two
  // divisions and therefore asks for position 1: the lookup logs an error, but the number itself
  // is still shortened to 1.23. 1234 needs position 0 and keeps its K.
  LoadUnits("position\tsuffix\nUnitsID\tPart\n0\tK\n2\tB\n3\tT\n");
  engine::LogCapture log;
  EXPECT_EQ(m_tool.ACNum(1234567, false, 3), "1.23");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "error RefUnits key:1"));
  EXPECT_EQ(m_tool.ACNum(1234, false, 3), "1.23K");
}

TEST_F(ToolMgrTest, WithoutUnitsTableAmountsShowNoSuffix) {
  LoadUnits("");
  // The amount is still divided, from 123456 to 123.456, and rounded to one decimal; just the
  // suffix is empty.
  EXPECT_EQ(m_tool.ACNum(123456, false, 3), "123.5");
}

struct TimeCase {
  float seconds;
  bool containZero;
  const char* text;
};

TEST_F(ToolMgrTest, GetTimeDescShowsMinutesAndSeconds) {
  // Minutes are not split into hours: 3725 s is 62 * 60 + 5. The dashes depend on the float being
  // equal to zero, which -0.0F is, and not on the whole seconds: 0.5 s truncates to 0 yet shows
  // "00:00". With containZero set, zero is shown as a time.
  const TimeCase cases[] = {
      {75, false, "01:15"},   {5, false, "00:05"},      {600, false, "10:00"}, {599, false, "09:59"},
      {3725, false, "62:05"}, {0, true, "00:00"},       {0, false, "--:--"},   {-0.0F, false, "--:--"},
      {0.5F, false, "00:00"}, {59.99F, false, "00:59"}, {180, true, "03:00"},
  };
  for (const TimeCase& c : cases) {
    EXPECT_EQ(m_tool.GetTimeDesc(c.seconds, c.containZero), c.text) << c.seconds;
  }
  // Out-of-range seconds saturate instead of being undefined.
  EXPECT_EQ(m_tool.GetTimeDesc(std::numeric_limits<float>::quiet_NaN(), false), "00:00");
  // The seconds stop at INT_MAX, 2147483647, which is 35791394 * 60 + 7.
  EXPECT_EQ(m_tool.GetTimeDesc(1e30F, false), "35791394:07");
}

// The factor is held to 0..1, so -1 gives the start and 2 gives the end. Truncation shows on the
// negative side: -7.5 becomes -7, where rounding down would give -8. For the full int range the
// difference is taken as a float, 2^32, whose half added to -2^31 is 0.
TEST_F(ToolMgrTest, LerpTruncatesTowardZeroInSinglePrecision) {
  EXPECT_EQ(m_tool.Lerp(0, 10, 0.5F), 5);
  EXPECT_EQ(m_tool.Lerp(0, 10, -1), 0);
  EXPECT_EQ(m_tool.Lerp(0, 10, 2), 10);
  EXPECT_EQ(m_tool.Lerp(0, 10, 0.99F), 9);
  EXPECT_EQ(m_tool.Lerp(10, 0, 0.25F), 7);
  EXPECT_EQ(m_tool.Lerp(-10, 0, 0.25F), -7);
  EXPECT_EQ(m_tool.Lerp(INT_MIN, INT_MAX, 0.5F), 0); // no wrap-around in b - a
}

TEST_F(ToolMgrTest, GetRotPosTurnsAboutTheCentreAndTakesItsThirdCoordinate) {
  // The first argument is the point, the second the centre. With false the turn is in x and y, so
  // (1, 5) goes to (-5, 1), and z is the centre's 3 instead of the point's 9. With true it is in x
  // and z, and y comes from the centre. The turned coordinates need a tolerance for the sine and
  // cosine; the copied one is exact.
  const glm::vec3 inPlane = m_tool.GetRotPos({1, 5, 9}, {0, 0, 3}, 90, false);
  EXPECT_NEAR(inPlane.x, -5, 1e-5);
  EXPECT_NEAR(inPlane.y, 1, 1e-5);
  EXPECT_EQ(inPlane.z, 3);
  const glm::vec3 flat = m_tool.GetRotPos({1, 7, 0}, {0, 2, 0}, 90, true);
  EXPECT_NEAR(flat.x, 0, 1e-5);
  EXPECT_NEAR(flat.z, 1, 1e-5);
  EXPECT_EQ(flat.y, 2);
  const glm::vec3 half = m_tool.GetRotPos({3, 0, 0}, {1, 0, 0}, 180, true);
  EXPECT_NEAR(half.x, -1, 1e-5);
}

TEST_F(ToolMgrTest, RangeWithMaxIncludesBothEnds) {
  // A fixed seed makes the draws repeatable. The range ending at INT_MAX is there because an
  // exclusive upper bound of hi + 1 would overflow.
  engine::Random::Seed(7);
  for (const auto& [lo, hi] : {std::pair{1, 3}, std::pair{INT_MAX - 2, INT_MAX}, std::pair{-5, -4}}) {
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
      const int value = m_tool.RangeWithMax(lo, hi);
      ASSERT_GE(value, lo);
      ASSERT_LE(value, hi);
      seen.insert(value);
    }
    // With at most three values in a range, 500 draws are ample to meet them all. hi - lo is taken
    // before the 1 is added, so the sum stays in range at INT_MAX.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(hi - lo + 1)) << lo << ".." << hi;
  }
  EXPECT_EQ(m_tool.RangeWithMax(5, 5), 5);
}

} // namespace
} // namespace game
