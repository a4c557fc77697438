// The mine economy in the real game, headless: what a run leaves in the store for a fresh start, a first
// floor that is open, a balance too long for 15 digits and a balance whose text is no number.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

using testsupport::DumpStore;
using testsupport::LoadStore;
using testsupport::ReadFile;
using testsupport::RunMillstone;

// The stored gold as "kind value", so a failure reads plainly.
std::string StoredGold(const std::string& save) {
  const auto stored = DumpStore(save);
  const auto it = stored.find("Gold");
  return it == stored.end() ? "absent" : it->second.kind + " " + it->second.value;
}

// Runs the game headless for `seconds` of game time over the store at `save`; the log goes to `log`.
void RunFor(const std::string& save, const std::string& log, int seconds) {
  const auto result = RunMillstone({"--headless", "--seconds", std::to_string(seconds), "--save", save, "--log", log});
  ASSERT_EQ(result.exitCode, 0) << result.output;
}

TEST(EconomyRunTest, FreshStoreKeeps180GoldAfterTenSeconds) {
  testsupport::TempDir dir;
  RunFor(dir.Path("s.db"), dir.Path("log"), 10);
  // Nothing earns on a fresh map (its first floor is locked), but the background payout writes the balance
  // every second.
  EXPECT_EQ(StoredGold(dir.Path("s.db")), "text 180");
}

TEST(EconomyRunTest, OpenFirstFloorEarnsTwentyGoldEveryThreeSeconds) {
  testsupport::TempDir dir;
  const std::string save = dir.Path("s.db");
  ASSERT_EQ(LoadStore(save, "Floor_Level_Map1_1\tint\t1\n"), 0);
  RunFor(save, dir.Path("log"), 31);
  // A product leaves every 3 s (and the frame that finds the interval over) and pays 20 when it arrives
  // 1.75 s later: nine or ten arrivals in 31 s.
  const std::string stored = StoredGold(save);
  ASSERT_TRUE(stored.starts_with("text ")) << stored;
  const double gold = std::stod(stored.substr(5));
  const double earned = gold - 180.0;
  EXPECT_EQ(static_cast<int>(earned) % 20, 0) << gold;
  EXPECT_GE(earned, 9 * 20.0) << gold;
  EXPECT_LE(earned, 10 * 20.0) << gold;
}

TEST(EconomyRunTest, LongBalanceIsStoredWithFifteenDigitsAtTheNextPayout) {
  testsupport::TempDir dir;
  const std::string save = dir.Path("s.db");
  ASSERT_EQ(LoadStore(save, "Gold\ttext\t1234567890123456789\n"), 0);
  RunFor(save, dir.Path("log"), 2);
  EXPECT_EQ(StoredGold(save), "text 1.23456789012346E+18");
}

TEST(EconomyRunTest, BalanceThatIsNoNumberBecomesZeroWithAWarning) {
  testsupport::TempDir dir;
  const std::string save = dir.Path("s.db");
  ASSERT_EQ(LoadStore(save, "Gold\ttext\tabc\n"), 0);
  RunFor(save, dir.Path("log"), 2);
  EXPECT_EQ(StoredGold(save), "text 0");
  EXPECT_NE(ReadFile(dir.Path("log")).find("\"Gold\" is \"abc\", which is not a number"), std::string::npos);
}

} // namespace
