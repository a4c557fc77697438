// The sign-in calendar's date texts: the general "en-US" form written, and the forms read back.
#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/frame/DateText.h"

namespace game {
namespace {

using std::chrono::local_days;
using std::chrono::local_seconds;
using namespace std::chrono_literals;

// Builds the expected local time without a time zone; leaving out the time means midnight.
local_seconds At(int y, unsigned m, unsigned d, std::chrono::seconds time = 0s) {
  return local_days{std::chrono::year{y} / m / d} + time;
}

TEST(DateTextTest, WritesTheGeneralFormAndReadsItBack) {
  // Covers the places where a 12-hour clock goes wrong: midnight is 12 AM, noon is 12 PM, and 19 h
  // becomes 7 PM. Month, day and hour are written without padding, minutes and seconds with two
  // digits and the year with four, as in 0001.
  const struct {
    local_seconds time;
    const char* text;
  } cases[] = {
      {At(2026, 12, 21), "12/21/2026 12:00:00 AM"},
      {At(2026, 1, 5, 19h + 7min + 3s), "1/5/2026 7:07:03 PM"},
      {At(2026, 6, 30, 12h + 30min), "6/30/2026 12:30:00 PM"},
      {At(2026, 6, 30, 11h + 59min + 59s), "6/30/2026 11:59:59 AM"},
      {At(2028, 2, 29, 23h + 59min + 59s), "2/29/2028 11:59:59 PM"},
      {At(1, 1, 1), "1/1/0001 12:00:00 AM"},
      {At(9999, 12, 31, 23h), "12/31/9999 11:00:00 PM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatGeneralDateTime(c.time), c.text);
    // The text has to give back the same second, so writing and reading cannot drift apart.
    EXPECT_EQ(ParseDateTime(c.text), c.time) << c.text;
  }
}

TEST(DateTextTest, ReadsTheOtherShapesOfADate) {
  // Without AM or PM the hour is read on a 24-hour clock, so 00:30 and 23:59 are valid. Extra
  // spaces, the case of the suffix and the space before it do not matter, and a fraction of a
  // second is dropped.
  const struct {
    const char* text;
    local_seconds time;
  } cases[] = {
      {"12/21/2026", At(2026, 12, 21)},
      {"  12/21/2026   7:05 pm  ", At(2026, 12, 21, 19h + 5min)},
      {"12/21/2026 7:05PM", At(2026, 12, 21, 19h + 5min)},
      {"12/21/2026 12:00:00 am", At(2026, 12, 21)},
      {"12/21/2026 00:30:00", At(2026, 12, 21, 30min)},
      {"12/21/2026 23:59", At(2026, 12, 21, 23h + 59min)},
      {"12/21/2026 12:00:00.125 PM", At(2026, 12, 21, 12h)},
      {"01/02/2026", At(2026, 1, 2)},
      {"2026-12-21", At(2026, 12, 21)},
      {"2026-12-21T19:05:00", At(2026, 12, 21, 19h + 5min)},
      {"2026-12-21 07:05", At(2026, 12, 21, 7h + 5min)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDateTime(c.text), c.time) << c.text;
  }
}

TEST(DateTextTest, RefusesWhatIsNoDate) {
  // One bad part refuses the whole text: a day the month lacks, a two-digit year, an hour of 13
  // with PM, a single-digit minute or anything left over after a complete date.
  const char* const cases[] = {
      "",
      "   ",
      "yesterday",
      "2/29/2026", // not a leap year
      "2/30/2028",
      "13/1/2026",
      "0/1/2026",
      "1/0/2026",
      "1/1/0000",
      "12/21/26", // two-digit year
      "12/21/20260",
      "12-21-2026",
      "12/21/2026 24:00",
      "12/21/2026 13:00 PM",
      "12/21/2026 7:60",
      "12/21/2026 7:5",
      "12/21/2026 7:05:60",
      "12/21/2026 7",
      "12/21/2026 7:05 PM extra",
      "12/21/2026 7:05 XM",
      "12/21/20267:05",
      "2026-12-21T",
      "2026-12-21Z",
      "2026-13-01",
  };
  for (const char* text : cases) {
    // The quotes keep the empty and the blank text visible in a failure message.
    EXPECT_EQ(ParseDateTime(text), std::nullopt) << '"' << text << '"';
  }
}

} // namespace
} // namespace game
