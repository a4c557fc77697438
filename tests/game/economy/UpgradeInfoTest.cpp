// Workers and upgrades: pay per pass, the three price curves on both maps, what each upgrade allows, the
// purchase itself, the income lines each slot passes and the levels a store may hold.
#include <cmath>
#include <string>

#include "EconomyFixture.h"
#include "engine/core/Log.h"

namespace game::testing_economy {
namespace {

// Checks the numbers of the economy on a freshly started game: what a worker pays, what an upgrade
// costs and when it is allowed, and how the Income level feeds into a map's earnings. Most tests
// set levels directly with SetLevel, which costs nothing, and then read the derived value. Only
// the purchase test goes through Upgrade, which also touches the wallet, the store and the
// messages.
class UpgradeInfoTest : public EconomyFixture {
protected:
  UpgradeInfoTest() { StartGame(); }
};

TEST_F(UpgradeInfoTest, WorkerPayPerPassGrowsFivefoldPerLevel) {
  // Level n pays 5 to the power n - 1, so level 4 pays 125, and map 2 pays five times that, 625.
  const double map1[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
  for (int level = 1; level <= 9; ++level) {
    for (const int mapId : {1, 2}) {
      WorkerInfo& worker = Map(mapId).GetWorkerInfo(3, 2);
      worker.SetLevel(level);
      EXPECT_EQ(worker.GetPerSecondIncome(), map1[level - 1] * (mapId == 1 ? 1 : 5)) << mapId << "/" << level;
    }
  }
}

TEST_F(UpgradeInfoTest, PricesFollowTheCurvesOnBothMaps) {
  // The price depends on the level already reached: the entry for level 0 is the price of the
  // first purchase.
  const int levels[] = {0, 1, 2, 3, 10, 20, 21};
  const struct {
    UpgradeType type;
    double price[7]; // map 1, rounded to cents
  } cases[] = {
      {UpgradeType::Add, {0, 20.06, 40.24, 60.54, 206.08, 424.70, 447.27}},
      {UpgradeType::Merge, {50, 120.70, 192.81, 266.36, 823.24, 1758.27, 1861.62}},
      {UpgradeType::Income, {20, 75.50, 143.21, 225.14, 1439.71, 8082.31, 9416.63}},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 7; ++i) {
      for (const int mapId : {1, 2}) {
        UpgradeInfo& upgrade = Map(mapId).GetUpgradeInfo(c.type);
        upgrade.SetLevel(levels[i]);
        const double mul = mapId == 1 ? 1 : 5;
        // The table is rounded to cents, which allows an error of 0.005. Map 2 multiplies the
        // price by 5 and that error with it.
        EXPECT_NEAR(upgrade.GetCost(), c.price[i] * mul, 0.005 * mul)
            << TableEnumName(c.type) << " map " << mapId << " L " << levels[i];
      }
    }
  }
}

TEST_F(UpgradeInfoTest, SecondWorkerCostsTheSinglePrecisionPriceWidened) {
  UpgradeInfo& add1 = Map(1).GetUpgradeInfo(UpgradeType::Add);
  UpgradeInfo& add2 = Map(2).GetUpgradeInfo(UpgradeType::Add);
  add1.SetLevel(1);
  add2.SetLevel(1);
  // The value is 20.06 as a float, widened to double. Computing in double throughout would give
  // 20.06 and fail this exact comparison. The map's factor is applied after the widening.
  EXPECT_EQ(add1.GetCost(), 20.060001373291016);
  EXPECT_EQ(add2.GetCost(), 20.060001373291016 * 5.0);
  EXPECT_NEAR(add2.GetCost(), 100.30, 0.005);
}

TEST_F(UpgradeInfoTest, WhatEachUpgradeAllows) {
  MapInfo& map = Map(1);
  UpgradeInfo& add = map.GetUpgradeInfo(UpgradeType::Add);
  UpgradeInfo& merge = map.GetUpgradeInfo(UpgradeType::Merge);
  UpgradeInfo& income = map.GetUpgradeInfo(UpgradeType::Income);
  EXPECT_EQ(add.GetCost(), 0.0) << "the first worker is free";
  EXPECT_TRUE(add.CanUpgrade());
  // Without workers there is nothing to merge; three of the same level, placed below, are enough.
  EXPECT_FALSE(merge.CanUpgrade());
  EXPECT_TRUE(income.CanUpgrade());
  for (int pole = 1; pole <= 3; ++pole) {
    PlaceWorker(map, pole, 1, 2);
  }
  EXPECT_TRUE(merge.CanUpgrade());
  income.SetLevel(21);
  // With this much gold the refusal can only come from the level. CanUpgrade and CostEnough answer
  // separate questions.
  Wallet().SetGold(1e300);
  EXPECT_FALSE(income.CanUpgrade()) << "every line is lit at 21";
  EXPECT_TRUE(income.CostEnough());
  // Merge costs 50 at level 0, and a balance equal to the price is sufficient.
  Wallet().SetGold(50);
  EXPECT_TRUE(merge.CostEnough());
  Wallet().SetGold(49.99);
  EXPECT_FALSE(merge.CostEnough());
}

TEST_F(UpgradeInfoTest, BuyingTakesThePriceAtTheOldLevelUnlessFree) {
  MessageLog log{SendType::UpgradeInfoChange, SendType::GoldChange};
  UpgradeInfo& add = Map(1).GetUpgradeInfo(UpgradeType::Add);
  add.Upgrade(false); // free: 0 gold
  add.Upgrade(false); // 20.060001373291016
  // The starting gold of 180 less 0 and 20.060001373291016.
  EXPECT_EQ(Wallet().Gold(), 159.93999862670898);
  // The stored text has 15 significant digits, fewer than the balance in memory.
  EXPECT_EQ(m_store->GetString("Gold"), "159.939998626709");
  EXPECT_EQ(m_store->GetInt("Upgrade_Level_Add_1"), 2);

  UpgradeInfo& merge = Map(1).GetUpgradeInfo(UpgradeType::Merge);
  merge.SetLevel(3);
  // Removes the messages so far, so that only those of the free upgrade are counted.
  log.Clear();
  merge.Upgrade(true);
  EXPECT_EQ(Wallet().Gold(), 159.93999862670898);
  EXPECT_EQ(merge.Level(), 4);
  EXPECT_EQ(m_store->GetInt("Upgrade_Level_Merge_1"), 4);
  ASSERT_EQ(log.messages.size(), 1u) << "no GoldChange for a free upgrade";
  EXPECT_EQ(log.messages[0].args.Get<UpgradeType>(0), UpgradeType::Merge);
}

TEST_F(UpgradeInfoTest, IncomeLevelSetsTheLinesEachSlotPasses) {
  const struct {
    int incomeLevel;
    int lines[3]; // slots 1, 2, 3
  } cases[] = {{0, {1, 1, 1}}, {7, {8, 1, 1}}, {8, {8, 2, 1}}, {14, {8, 8, 1}}, {21, {8, 8, 8}}, {30, {8, 8, 8}}};
  MapInfo& map = Map(1);
  for (const auto& c : cases) {
    map.GetUpgradeInfo(UpgradeType::Income).SetLevel(c.incomeLevel);
    for (int slot = 1; slot <= 3; ++slot) {
      PlaceWorker(map, 5, slot, 1); // a level-1 worker pays 1 per line
      // The map's own figure is the pay of a whole turn; the division by 12 s appears only in the
      // manager's income per second.
      EXPECT_EQ(map.RefreshPerSecondIncome(), c.lines[slot - 1]) << "L " << c.incomeLevel << " slot " << slot;
      // Level 0 empties the slot again, so the next one is measured alone.
      PlaceWorker(map, 5, slot, 0);
    }
  }
}

// A hand-edited or damaged store: levels beyond what the rules can reach are brought to the last one the rules
// allow, warned once and written back; no price is negative and none overflows an integer (the UBSan build
// stops on one), and a price past the float's range is one no gold pays.
TEST_F(UpgradeInfoTest, StoredLevelsAreKeptWithinWhatTheRulesReach) {
  const struct {
    const char* key;
    int stored;
    UpgradeType type;
    int mapId;
    int level;
  } cases[] = {
      {"Upgrade_Level_Add_1", -3, UpgradeType::Add, 1, 0},
      {"Upgrade_Level_Add_2", 2147483647, UpgradeType::Add, 2, 157464},
      {"Upgrade_Level_Merge_1", 2147483647, UpgradeType::Merge, 1, 78720},
      {"Upgrade_Level_Merge_2", 78720, UpgradeType::Merge, 2, 78720},
      {"Upgrade_Level_Income_1", 99999, UpgradeType::Income, 1, 21},
  };
  for (const auto& c : cases) {
    m_store->SetInt(c.key, c.stored);
  }
  engine::LogCapture capture;
  Restart();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const UpgradeInfo& upgrade = Map(c.mapId).GetUpgradeInfo(c.type);
    EXPECT_EQ(upgrade.Level(), c.level);
    EXPECT_GE(upgrade.GetCost(), 0.0);
    EXPECT_EQ(m_store->GetInt(c.key), c.level);
    EXPECT_EQ(capture.Count("\"" + std::string(c.key) + "\""), c.stored == c.level ? 0 : 1);
  }
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "UpgradeInfo: the stored \"Upgrade_Level_Merge_1\" is "
                                                          "2147483647, outside 0 ... 78720; 78720 is used"));
  EXPECT_EQ(Map(1).GetUpgradeInfo(UpgradeType::Add).GetCost(), 0.0) << "the first worker stays free";
  EXPECT_FALSE(Map(1).GetUpgradeInfo(UpgradeType::Income).CanUpgrade()) << "Max";
}

// The merge button at the last level: its price is past the float's range, so no gold pays it, and a purchase
// made without the checks cannot store a balance that is no number: the wallet refuses it, once logged.
TEST_F(UpgradeInfoTest, AMergeAtTheLastLevelNeverStoresAnInfiniteBalance) {
  m_store->SetInt("Upgrade_Level_Merge_1", 2147483647);
  Restart();
  for (int pole = 1; pole <= 3; ++pole) {
    PlaceWorker(Map(1), pole, 1, 1);
  }
  UpgradeInfo& merge = Map(1).GetUpgradeInfo(UpgradeType::Merge);
  Wallet().SetGold(1e300);
  ASSERT_TRUE(merge.CanUpgrade());
  EXPECT_FALSE(merge.CostEnough());
  engine::LogCapture capture;
  MessageLog log{SendType::GoldChange};
  merge.Upgrade(false);
  merge.Upgrade(false);
  EXPECT_EQ(Wallet().Gold(), 1e300);
  EXPECT_EQ(m_store->GetString("Gold"), "1E+300");
  EXPECT_EQ(log.Count(SendType::GoldChange), 0);
  EXPECT_EQ(capture.Count("CurrencyMgr: a new \"Gold\" of"), 1);
  Wallet().SetDiamond(40);
  Wallet().SetDiamond(std::nan(""));
  EXPECT_EQ(m_store->GetString("Diamond"), "40");
  EXPECT_EQ(merge.Level(), 78722) << "the purchases themselves are the caller's to check";
}

} // namespace
} // namespace game::testing_economy
