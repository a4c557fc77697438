// Floors: the earning, price and step tables, unlock and upgrade, and production over time (the timer, the
// conveyor, the pool, the full ore box), checked through the messages a current map sends.
#include <cmath>

#include "EconomyFixture.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace game::testing_economy {
namespace {

class FloorInfoTest : public EconomyFixture {
protected:
  // The base constructor has already set the test's store as the current one, so the managers
  // started here read and write that store.
  FloorInfoTest() { StartGame(); }
};

TEST_F(FloorInfoTest, EarningsAndUnlockCostsFollowTheTableOnBothMaps) {
  // Earnings on map 1 are a base times (level + 1), and the base doubles per floor: 10, 20, 40,
  // 80, 160. Floor 3 at level 10 gives 40 * 11 = 440. Income per second is the earning divided by
  // the 3 s interval: floor 1 at level 1 gives 20 / 3 = 6.667.
  const int levels[] = {0, 1, 2, 10, 24, 25};
  const struct {
    int floor;
    double unlockCost;
    double earn[6]; // map 1, at the levels above
    double perSecondAtLevel1;
  } cases[] = {
      {1, 0, {10, 20, 30, 110, 250, 260}, 6.667},
      {2, 4000, {20, 40, 60, 220, 500, 520}, 13.333},
      {3, 8000, {40, 80, 120, 440, 1000, 1040}, 26.667},
      {4, 16000, {80, 160, 240, 880, 2000, 2080}, 53.333},
      {5, 32000, {160, 320, 480, 1760, 4000, 4160}, 106.667},
  };
  for (const int mapId : {1, 2}) {
    // Map 2 earns five times as much, but its unlock prices are the same as on map 1.
    const double mapMul = mapId == 1 ? 1.0 : 5.0;
    for (const auto& c : cases) {
      FloorInfo& floor = Map(mapId).GetFloorInfo(c.floor);
      EXPECT_EQ(floor.GetUnlockCost(), c.unlockCost) << "map " << mapId << " floor " << c.floor;
      for (int i = 0; i < 6; ++i) {
        floor.SetLevel(levels[i]);
        // GetEarn is called after each SetLevel, before Earn is read, so that the figure belongs
        // to the new level.
        floor.GetEarn();
        EXPECT_EQ(floor.Earn(), c.earn[i] * mapMul)
            << "map " << mapId << " floor " << c.floor << " level " << levels[i];
      }
      floor.SetLevel(1);
      floor.GetEarn();
      // The tolerance grows with the multiplier because the table is rounded to three decimals:
      // 6.667 * 5 is 33.335 against a true 33.333.
      EXPECT_NEAR(floor.GetPerSecondIncome(), c.perSecondAtLevel1 * mapMul, 0.001 * mapMul) << c.floor;
    }
  }
}

TEST_F(FloorInfoTest, UpgradeCostsAndStepLevels) {
  const struct {
    int floor;
    int level;
    double diamonds;
  } costs[] = {{1, 1, 10}, {1, 2, 20}, {1, 10, 100}, {3, 4, 120}, {5, 24, 1200}};
  // The price is 10 * floor * level, with the level held before the upgrade: floor 3 at level 4
  // costs 120.
  for (const auto& c : costs) {
    FloorInfo& floor = Map(1).GetFloorInfo(c.floor);
    floor.SetLevel(c.level);
    EXPECT_EQ(floor.GetUpgradeCost(), c.diamonds) << c.floor << "/" << c.level;
  }
  // Steps begin at levels 5, 10, 15 and 25. Level 20 begins none, so 15 to 24 all stay at step 3.
  const struct {
    int level;
    int step;
  } steps[] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {14, 2}, {15, 3}, {24, 3}, {25, 4}};
  FloorInfo& floor = Map(1).GetFloorInfo(2);
  for (const auto& s : steps) {
    floor.SetLevel(s.level);
    EXPECT_EQ(floor.GetStepLevel(), s.step) << s.level;
  }
}

TEST_F(FloorInfoTest, UnlockingTakesThePriceRaisesTheLevelAndReports) {
  // Both recorders must exist before the unlock, since they only catch what is sent while they
  // live.
  engine::AnalyticsCapture analytics;
  MessageLog log{SendType::GoldChange, SendType::UnlockNewFloor};
  Map(1).UnlockNewFloor();
  FloorInfo& first = Map(1).GetFloorInfo(1);
  EXPECT_EQ(first.Level(), 1);
  // 10 * (1 + 1): the unlock itself refreshes the earning, with no call to GetEarn here.
  EXPECT_EQ(first.Earn(), 20.0);
  EXPECT_EQ(m_store->GetInt("Floor_Level_Map1_1"), 1);
  ASSERT_EQ(log.Count(SendType::GoldChange), 1) << "floor 1 is free and still assigns the balance";
  EXPECT_EQ(log.Of(SendType::GoldChange)[0].args.Get<double>(0), 0.0);
  EXPECT_EQ(log.Count(SendType::UnlockNewFloor), 1);
  EXPECT_TRUE(analytics.Contains("production:1:1"));

  // Map 2's floor 1 gives 5 * 10 * 2 = 100.
  Map(2).GetFloorInfo(1).Unlock();
  EXPECT_EQ(Map(2).GetFloorInfo(1).Earn(), 100.0);
  EXPECT_TRUE(analytics.Contains("production:2:1"));

  for (const int mapId : {1, 2}) {
    // The gold is set anew for each map, so each unlock is checked on its own: 10000 - 4000 =
    // 6000.
    Wallet().SetGold(10000);
    Map(mapId).GetFloorInfo(2).Unlock();
    EXPECT_EQ(Wallet().Gold(), 6000.0) << "floor 2 costs 4000 on map " << mapId;
    EXPECT_EQ(m_store->GetInt(mapId == 1 ? "Floor_Level_Map1_2" : "Floor_Level_Map2_2"), 1);
  }
}

TEST_F(FloorInfoTest, UpgradePaysDiamondsUnlessFreeAndStopsAtLevel25) {
  FloorInfo& floor = Map(1).GetFloorInfo(3);
  // Floor 3 at level 4 earns 40 * 5 = 200 and costs 10 * 3 * 4 = 120 to upgrade. So 119 diamonds
  // are one too few, and 130 leave 10.
  floor.SetLevel(4);
  floor.GetEarn();
  EXPECT_EQ(floor.Earn(), 200.0);
  Wallet().SetDiamond(119);
  EXPECT_FALSE(floor.CanUpgrade()) << "120 diamonds needed";
  Wallet().SetDiamond(130);
  ASSERT_TRUE(floor.CanUpgrade());
  MessageLog log{SendType::DiamondChange, SendType::UpgradeFloor};
  floor.Upgrade(false);
  EXPECT_EQ(Wallet().Diamond(), 10.0);
  EXPECT_EQ(floor.Level(), 5);
  EXPECT_EQ(floor.Earn(), 240.0);
  // Level 5 reaches step 1, yet the production interval is still 3 s.
  EXPECT_EQ(floor.ProductTime(), 3.0f);
  EXPECT_EQ(log.Count(SendType::UpgradeFloor), 1);

  log.Clear();
  // The next level would cost 150 diamonds and only 10 are left, so this upgrade can only succeed
  // by being free.
  floor.Upgrade(true);
  EXPECT_EQ(Wallet().Diamond(), 10.0);
  EXPECT_EQ(log.Count(SendType::DiamondChange), 0) << "a free upgrade leaves the diamonds alone";
  EXPECT_EQ(floor.Level(), 6);

  floor.SetLevel(25);
  // With diamonds in plenty, only the level cap can refuse the upgrade.
  Wallet().SetDiamond(1e12);
  EXPECT_FALSE(floor.CanUpgrade());
  EXPECT_TRUE(floor.IsMax());
}

TEST_F(FloorInfoTest, LockedFirstFloorProducesEveryThreeSecondsAndPaysNothing) {
  MessageLog log{SendType::ProductInfoChange, SendType::ProductMoveComplete, SendType::FloorEarnCoin};
  RunUntil(10.0);
  // Products leave at about 3, 6, 9 s (each frame that reaches the interval produces; the excess is dropped)
  // and arrive 1.75 s later.
  const std::vector<double> arrivals = log.Times(SendType::ProductMoveComplete);
  // Departures at about 3, 6 and 9 s arrive at 4.75, 7.75 and 10.75 s, so the third is still
  // travelling when the run ends at 10 s.
  ASSERT_EQ(arrivals.size(), 2u);
  // Leaving and arriving are each noticed only at a frame, so either can be up to a frame late.
  EXPECT_NEAR(arrivals[0], 3.0 + 1.75, 2 * kFrame);
  EXPECT_NEAR(arrivals[1] - arrivals[0], 3.0, 2 * kFrame);
  EXPECT_EQ(log.Count(SendType::ProductInfoChange), 2 * 2 + 1) << "added and removed, and the third added";
  EXPECT_EQ(log.Count(SendType::FloorEarnCoin), 0);
  EXPECT_EQ(log.Of(SendType::ProductMoveComplete)[0].args.Get<int>(0), 1);
  EXPECT_EQ(log.Of(SendType::ProductMoveComplete)[0].text, "Product_0");
  EXPECT_EQ(Wallet().Gold(), 180.0);
  EXPECT_TRUE(Map(1).GetFloorInfo(2).ProductInfoList().empty()) << "locked floors below do not run";
  EXPECT_EQ(Map(1).GetFloorInfo(2).CurTime(), 0.0f);
}

TEST_F(FloorInfoTest, UnlockedFloorPaysEachArrivalOnEveryMapButOnlyTheCurrentOneSends) {
  Map(1).GetFloorInfo(1).Unlock();
  Map(2).GetFloorInfo(1).Unlock();
  MessageLog log{SendType::FloorEarnCoin, SendType::ProductMoveComplete, SendType::ProductInfoChange};
  const double before = Wallet().Gold();
  // The third arrival is due at about 10.75 s. The extra 0.3 s absorbs frame rounding, and the run
  // ends before the fourth product leaves at about 12 s.
  RunUntil(3.0 * 3 + 1.75 + 0.3); // three products of each floor arrive
  const auto earned = log.Of(SendType::FloorEarnCoin);
  ASSERT_EQ(earned.size(), 3u) << "map 2 sends nothing";
  EXPECT_EQ(earned[0].args.Get<int>(0), 1);
  EXPECT_EQ(earned[0].args.Get<double>(1), 20.0);
  EXPECT_EQ(log.Count(SendType::ProductMoveComplete), 3);
  // Map 2's share reaches the wallet although it sends no message: 60 + 300 = 360.
  EXPECT_EQ(Wallet().Gold() - before, 3 * 20.0 + 3 * 100.0);
}

TEST_F(FloorInfoTest, ProductsComeFromAPerMapPoolAndAreReused) {
  Map(1).GetFloorInfo(1).Unlock();
  Map(2).GetFloorInfo(1).Unlock();
  // Setting the level directly makes floor 2 produce without paying for it, so map 2 has two
  // floors running at once and needs two products.
  Map(2).GetFloorInfo(2).SetLevel(1);
  RunUntil(20.0);
  // Travel takes 1.75 s and the interval is 3 s, so a product is free again before its floor needs
  // the next one.
  EXPECT_EQ(Map(1).TotalProductList().size(), 1u) << "one product at a time is ever travelling on one floor";
  EXPECT_EQ(Map(1).TotalProductList()[0]->SID(), "Product_0");
  ASSERT_EQ(Map(2).TotalProductList().size(), 2u);
  EXPECT_EQ(Map(2).TotalProductList()[0]->SID(), "Product_0") << "identifiers are per map";
  EXPECT_EQ(Map(2).TotalProductList()[1]->SID(), "Product_1");
  EXPECT_EQ(Map(2).SID(), 2);
}

TEST_F(FloorInfoTest, AddingTwiceOrRemovingAStrangerChangesNothing) {
  FloorInfo& floor = Map(1).GetFloorInfo(1);
  ProductInfo& product = Map(1).GetProductInfo();
  product.SetData(&floor);
  MessageLog log{SendType::ProductInfoChange};
  floor.AddProductInfo(&product);
  floor.AddProductInfo(&product);
  EXPECT_EQ(floor.ProductInfoList().size(), 1u);
  // Floor 2 never held this product, so nothing is removed or sent. The single message comes from
  // the first add.
  Map(1).GetFloorInfo(2).RemoveProductInfo(&product);
  EXPECT_EQ(log.Count(SendType::ProductInfoChange), 1);
}

TEST_F(FloorInfoTest, FullOreBoxStopsProductsWhereTheyAre) {
  Map(1).GetFloorInfo(1).Unlock();
  // A product leaves at about 3 s; stop the mine when it is halfway (1.75 / 2 s later).
  RunUntil(3.0 + 0.05);
  ASSERT_EQ(Map(1).GetFloorInfo(1).ProductInfoList().size(), 1u);
  const ProductInfo& product = *Map(1).GetFloorInfo(1).ProductInfoList()[0];
  while (product.Progress() < 0.5f) {
    Frame();
  }
  // The loop stops at the first frame at or past 0.5, so the exact progress is kept for the later
  // comparisons.
  const float halfway = product.Progress();
  // Fifteen ores made and landed fill the box, which brings the map to a halt. No frame runs
  // meanwhile, so `halfway` is still the product's position.
  for (int i = 0; i < 15; ++i) {
    Map(1).Box().Make();
    Map(1).Box().Land();
  }
  const float timer = Map(1).CurProductTimer();
  MessageLog log{SendType::FloorEarnCoin, SendType::ProductRock};
  // Ten seconds would be enough for the product to arrive and for others to follow if anything
  // still moved.
  RunUntil(Now() + 10.0);
  EXPECT_EQ(product.Progress(), halfway);
  EXPECT_EQ(Map(1).CurProductTimer(), timer) << "the rock timer stands still too";
  EXPECT_TRUE(log.messages.empty());
  // Claiming and picking up frees the box, and the mine runs again. The loop below ends only when
  // a floor earns, so it depends on this.
  Map(1).Box().Claim();
  Map(1).Box().PickUp();
  const double resumed = Now();
  while (log.Count(SendType::FloorEarnCoin) == 0) {
    Frame();
  }
  EXPECT_NEAR(Now() - resumed, (1.0f - halfway) * 1.75f, 2 * kFrame) << "about 0.875 s from halfway";
}

TEST_F(FloorInfoTest, OutOfRangeStoredLevelIsLoggedAndClamped) {
  // The levels are written before Restart because the managers read them at start-up. The capture
  // is also opened first, since the warnings come from that reading.
  m_store->SetInt("Floor_Level_Map1_2", 99);
  m_store->SetInt("Floor_Level_Map2_3", -4);
  engine::LogCapture capture;
  Restart();
  // Levels are held to 0 to 25, so 99 becomes 25 and -4 becomes 0.
  EXPECT_EQ(Map(1).GetFloorInfo(2).Level(), 25);
  EXPECT_EQ(Map(2).GetFloorInfo(3).Level(), 0);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "\"Floor_Level_Map1_2\" is 99"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "\"Floor_Level_Map2_3\" is -4"));
  EXPECT_EQ(m_store->GetInt("Floor_Level_Map1_2"), 25) << "written back: the next save keeps the level played";
}

} // namespace
} // namespace game::testing_economy
