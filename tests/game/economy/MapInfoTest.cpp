// The map model: a fresh install, income per second and the rock interval, the worker rules, new areas,
// floors, the map unlock, porters and the ore box.
#include "EconomyFixture.h"
#include "engine/core/Log.h"
#include "game/scene/CameraCtrl.h"
#include "game/ui/main/MainWindow.h"

namespace game::testing_economy {
namespace {

// Plays each rule of a map's economy against a started game and checks the numbers that come out.
// Workers are placed and gold is set through the fixture, a purchase or refresh is then called on
// the map, and the result is read back from the map, the wallet, the store and the messages sent.
// Derived values such as income and rock interval are cached, so a test refreshes them, or runs
// frames, before reading them. Tests about time advance simulated frames, and tests about saved
// data write the store and restart.
class MapInfoTest : public EconomyFixture {
protected:
  // GoogleTest builds a new fixture object for each test, so every body below begins with the game
  // already started.
  MapInfoTest() { StartGame(); }
};

// Map 1 starts open at level 1 while map 2 starts locked at level 0. The zero costs are real
// prices: the first floor and the first porter are free.
TEST_F(MapInfoTest, FreshInstall) {
  MapInfo& map1 = Map(1);
  EXPECT_EQ(map1.Level(), 1);
  EXPECT_EQ(map1.WorkerNumber(), 0);
  EXPECT_EQ(map1.GetMaxRockNumber(), 15);
  EXPECT_EQ(map1.UnlockNewAreaCost(), 2000.0);
  ASSERT_NE(map1.GetLastFloor(), nullptr);
  EXPECT_EQ(map1.GetLastFloor()->Id(), 1);
  EXPECT_EQ(map1.GetUnlockNewFloorCost(), 0.0);
  EXPECT_EQ(map1.GetPorterCost(), 0.0);
  EXPECT_EQ(map1.ProductTime(), 5.0f);
  EXPECT_EQ(map1.MapMul(), 1.0f);

  MapInfo& map2 = Map(2);
  EXPECT_EQ(map2.Level(), 0);
  EXPECT_EQ(map2.GetMaxRockNumber(), 15);
  EXPECT_EQ(map2.UnlockNewAreaCost(), 10000.0);
  EXPECT_EQ(map2.UnlockMapCost(), 8000000.0);
  EXPECT_EQ(map2.MapMul(), 5.0f);
  EXPECT_FALSE(m_store->HasKey("Map_Level_1")) << "nothing is written at construction";
}

TEST_F(MapInfoTest, IncomePerSecondAndRockIntervalFromTheWorkers) {
  MapInfo& map = Map(1);
  PlaceWorker(map, 1, 1, 1);
  // The returned value is the pay for a whole 12 s turn, while PerSecondIncome() holds that pay
  // divided by 12 and multiplied by the speed factor. One level 1 worker pays 1 a turn, so 1/12
  // per second, and 2/12 at speed 2.
  EXPECT_EQ(map.RefreshPerSecondIncome(), 1.0);
  EXPECT_NEAR(map.PerSecondIncome(), 1.0 / 12.0, 1e-12);
  map.RefreshProductTime();
  // The curve falls from 5 s at an income of 0 to 2 s at 50, which is 0.06 s per unit: 5 - 0.06 /
  // 12 = 4.995.
  EXPECT_FLOAT_EQ(map.ProductTime(), 4.995f);
  MapMgr::Instance().ClickSpeedUp(); // speed factor 2
  map.RefreshPerSecondIncome();
  EXPECT_NEAR(map.PerSecondIncome(), 1.0 / 6.0, 1e-12);

  for (int pole = 1; pole <= 8; ++pole) {
    PlaceWorker(map, pole, 1, 3);
  }
  map.GetUpgradeInfo(UpgradeType::Income).SetLevel(7);
  Restart(); // a new session: back to speed 1
  MapInfo& again = Map(1);
  // Eight level 3 workers pay 25 each, 200 a turn, and income upgrade level 7 multiplies that by
  // 8. 1600 / 12 = 133.33 then lies on the piece from 1.2 s at 100 to 0.7 s at 350: 1.2 - 33.33 *
  // 0.002 = 1.1333.
  EXPECT_EQ(again.RefreshPerSecondIncome(), 1600.0);
  EXPECT_NEAR(again.PerSecondIncome(), 133.33, 0.005);
  again.RefreshProductTime();
  EXPECT_NEAR(again.ProductTime(), 1.1333f, 0.0001f);
  // An exact match, so the income must reach the curve as the same float that 1600.0f / 12.0f
  // gives.
  EXPECT_EQ(again.ProductTime(), MapInfo::ProductTimeFor(1600.0f / 12.0f, 5.0f));
}

TEST_F(MapInfoTest, RockIntervalCurve) {
  const struct {
    float a;
    float productTime;
  } cases[] = {
      {60, 1.84f},     {400, 0.65f}, {1000, 0.5f},               // the worked values
      {50, 2.0f},      {100, 1.2f},  {350, 0.7f},                // continuous at the joins
      {0.0001f, 5.0f}, {25, 3.5f},   {75, 1.6f},   {225, 0.95f}, // inside each piece
  };
  for (const auto& c : cases) {
    // The second argument is the interval to keep when there is no income. 9 lies off the curve,
    // so a result that wrongly kept it would fail every case.
    EXPECT_NEAR(MapInfo::ProductTimeFor(c.a, 9.0f), c.productTime, 1e-5f) << c.a;
  }
  EXPECT_EQ(MapInfo::ProductTimeFor(0, 1.84f), 1.84f) << "no workers: unchanged";
  EXPECT_EQ(MapInfo::ProductTimeFor(-3, 1.84f), 1.84f);
}

// Map 2 has a multiplier of 5 against map 1's 1. Equal intervals mean that the multiplier stays
// out of the interval's calculation.
TEST_F(MapInfoTest, SameWorkersGiveTheSameRockIntervalOnBothMaps) {
  for (const int mapId : {1, 2}) {
    PlaceWorker(Map(mapId), 2, 1, 4);
    PlaceWorker(Map(mapId), 6, 1, 2);
    Map(mapId).RefreshProductTime();
  }
  EXPECT_EQ(Map(1).ProductTime(), Map(2).ProductTime());
}

// Map level 1 offers eight places, one on each pole. With all eight taken, raising the level to 2
// makes further slots usable, so adding is possible again without removing a worker.
TEST_F(MapInfoTest, AddingNeedsAFreeUsableSlot) {
  MapInfo& map = Map(1);
  for (int pole = 1; pole <= 8; ++pole) {
    EXPECT_TRUE(map.CanAddAnimal());
    PlaceWorker(map, pole, 1, 1);
  }
  EXPECT_FALSE(map.CanAddAnimal()) << "level 1: only the first slot of each pole counts";
  Wallet().SetGold(2000);
  map.UnlockNewArea();
  EXPECT_TRUE(map.CanAddAnimal());
}

// Poles and slots don't matter for a merge, just how many workers share a level. Level 9 is the
// top, so three of them have nothing to become. Unlike adding, merging ignores which slots the map
// level has opened.
TEST_F(MapInfoTest, MergingNeedsThreeWorkersOfOneLevelBelowNine) {
  const struct {
    const char* what;
    std::vector<std::array<int, 3>> workers; // pole, slot, level
    bool canMerge;
  } cases[] = {
      {"three level 2 on three poles among others", {{1, 1, 2}, {4, 2, 2}, {8, 3, 2}, {2, 1, 5}, {3, 1, 1}}, true},
      {"two level 2 and two level 3", {{1, 1, 2}, {2, 1, 2}, {3, 1, 3}, {4, 1, 3}}, false},
      {"three level 9", {{1, 1, 9}, {2, 1, 9}, {3, 1, 9}}, false},
      {"three level 8", {{1, 1, 8}, {2, 2, 8}, {3, 3, 8}}, true},
      {"whatever the map level: slots 3", {{1, 3, 1}, {2, 3, 1}, {3, 3, 1}}, true},
  };
  for (const auto& c : cases) {
    MapInfo& map = Map(1);
    // The cases share one map, so all 24 slots are set to level 0 first; workers left from the
    // previous case could otherwise complete a set of three.
    for (int pole = 1; pole <= 8; ++pole) {
      for (int slot = 1; slot <= 3; ++slot) {
        PlaceWorker(map, pole, slot, 0);
      }
    }
    for (const auto& [pole, slot, level] : c.workers) {
      PlaceWorker(map, pole, slot, level);
    }
    EXPECT_EQ(map.CanMergeAnimal(), c.canMerge) << c.what;
  }
}

TEST_F(MapInfoTest, NewAreasCostMoreEachTimeAndStopAtLevel3) {
  const struct {
    int mapId;
    double firstPrice;
    double secondPrice;
  } cases[] = {{1, 2000, 50000}, {2, 10000, 250000}};
  for (const auto& c : cases) {
    MapInfo& map = Map(c.mapId);
    // Map 2 starts at level 0, so both maps are put on level 1 and the price is recalculated for
    // that level before it is read.
    map.SetLevel(1);
    map.RefreshUnlockNewAreaCost();
    EXPECT_EQ(map.UnlockNewAreaCost(), c.firstPrice);
    MessageLog log{SendType::UnlockNewArea};
    Wallet().SetGold(c.firstPrice - 1);
    map.UnlockNewArea();
    EXPECT_EQ(map.Level(), 1) << "refused without the gold";
    // Exactly enough for both areas, for example 2000 + 50000 on map 1, so the balance must end at
    // 0 if each purchase takes its own price.
    Wallet().SetGold(c.firstPrice + c.secondPrice);
    map.UnlockNewArea();
    EXPECT_EQ(map.Level(), 2);
    EXPECT_EQ(map.UnlockNewAreaCost(), c.secondPrice);
    map.UnlockNewArea();
    EXPECT_EQ(map.Level(), 3);
    EXPECT_EQ(Wallet().Gold(), 0.0);
    Wallet().SetGold(1e9);
    map.UnlockNewArea();
    EXPECT_EQ(map.Level(), 3) << "refused at the top level";
    EXPECT_TRUE(map.IsMax());
    // Four calls but two messages: the refusals for lack of gold and at the top level send
    // nothing.
    EXPECT_EQ(log.Count(SendType::UnlockNewArea), 2);
    EXPECT_EQ(m_store->GetInt(c.mapId == 1 ? "Map_Level_1" : "Map_Level_2"), 3);
  }
}

TEST_F(MapInfoTest, NewAreaAsksForAnAdvertTheCameraLimitsAndTheFactoryHint) {
  Map(1).UnlockNewFloor();
  Wallet().SetGold(4000);
  Map(1).UnlockNewFloor(); // floors 1 and 2 open: floor 3 is the first locked one
  // Step 3 is the factory step; the slide checked at the end is shown for a tutorial standing
  // there.
  TutorialMgr::Instance().SetTutorialID(3);
  Wallet().SetGold(2000);
  // Capturing starts after the floors are bought, so the advert line found below can come from
  // nothing but the new area.
  engine::LogCapture capture;
  Map(1).UnlockNewArea();
  EXPECT_TRUE(capture.Contains("【Skip Inter! IsRemoveAD_False:InterTime_False"));
  EXPECT_EQ(CameraCtrl::Instance().Highest(), -20.0f);
  EXPECT_TRUE(MainWindow::Instance().IsTutorialSlideShown());
}

// GetLastFloor() is the first floor still locked, and null once none is left, whereas GetLastID()
// then stays at 5. The five prices add up to 60000.
TEST_F(MapInfoTest, FloorsOpenInOrderUntilAllAreOpen) {
  MapInfo& map = Map(1);
  Wallet().SetGold(1e6);
  const double prices[] = {0, 4000, 8000, 16000, 32000};
  for (int floor = 1; floor <= 5; ++floor) {
    EXPECT_EQ(map.GetLastID(), floor);
    EXPECT_EQ(map.GetUnlockNewFloorCost(), prices[floor - 1]);
    map.UnlockNewFloor();
  }
  EXPECT_EQ(Wallet().Gold(), 1e6 - 60000);
  EXPECT_EQ(map.GetLastFloor(), nullptr);
  EXPECT_EQ(map.GetLastID(), 5);
  EXPECT_EQ(map.GetUnlockNewFloorCost(), 0.0);
  Wallet().SetGold(0);
  // With no floor left the cost is 0, so this is true even without gold. UnlockNewFloor() must
  // therefore cope with the missing floor itself, and it neither sends a message nor touches the
  // gold.
  EXPECT_TRUE(map.GetCanUnlockNewFloor());
  MessageLog log{SendType::UnlockNewFloor, SendType::GoldChange};
  map.UnlockNewFloor();
  EXPECT_TRUE(log.messages.empty()) << "nothing left to open";
}

TEST_F(MapInfoTest, UnlockingAMapRaisesItsLevelThenTakesTheGold) {
  MapInfo& map = Map(2);
  Wallet().SetGold(7999999);
  EXPECT_FALSE(map.GetCanUnlockMap());
  Wallet().SetGold(8000500);
  ASSERT_TRUE(map.GetCanUnlockMap());
  map.UnlockMap();
  EXPECT_EQ(map.Level(), 1);
  EXPECT_EQ(m_store->GetInt("Map_Level_2"), 1);
  EXPECT_EQ(Wallet().Gold(), 500.0);
}

TEST_F(MapInfoTest, PortersCostMoreEachTimeAndWidenTheBox) {
  const double map1Prices[] = {0, 3000, 12000, 24000, 48000};
  for (const int mapId : {1, 2}) {
    MapInfo& map = Map(mapId);
    const double mul = mapId == 1 ? 1 : 5;
    // Both logs are made anew for each map, so the message and advert counts start again at 0 for
    // map 2.
    MessageLog log{SendType::PorterNumberChange};
    engine::LogCapture capture;
    for (int n = 0; n < 5; ++n) {
      EXPECT_EQ(map.GetPorterCost(), map1Prices[n] * mul) << mapId << "/" << n;
      EXPECT_EQ(map.GetMaxRockNumber(), 15 + 5 * n);
      // For the free first porter this sets the balance to -1, which is still refused because it
      // is below the price of 0.
      Wallet().SetGold(map.GetPorterCost() - 1);
      map.AddPorter();
      EXPECT_EQ(map.WorkerNumber(), n) << "refused without the gold";
      Wallet().SetGold(map.GetPorterCost());
      map.AddPorter();
      EXPECT_EQ(map.WorkerNumber(), n + 1);
      EXPECT_EQ(Wallet().Gold(), 0.0);
      // The capture spans the whole loop: after purchase n + 1 it holds n adverts, since the first
      // porter asks for none.
      EXPECT_EQ(capture.Count("【Skip Inter!"), n) << "an advert from the second porter on";
    }
    EXPECT_EQ(map.GetMaxRockNumber(), 40);
    EXPECT_TRUE(map.IsPorterMax());
    Wallet().SetGold(1e9);
    map.AddPorter();
    EXPECT_EQ(map.WorkerNumber(), 5);
    EXPECT_EQ(log.Count(SendType::PorterNumberChange), 5);
    EXPECT_EQ(m_store->GetInt(mapId == 1 ? "Worker_Number_1" : "Worker_Number_2"), 5);
  }
}

TEST_F(MapInfoTest, FullBoxStopsTheMineUntilTheFirstPorterWidensIt) {
  MapInfo& map = Map(1);
  map.UnlockNewFloor();
  // Rocks are put straight into the box to reach the starting capacity of 15 without waiting for
  // production.
  for (int i = 0; i < 15; ++i) {
    map.Box().Make();
    map.Box().Land();
  }
  EXPECT_TRUE(map.IsBoxRockMax());
  MessageLog log{SendType::ProductRock, SendType::ProductInfoChange};
  // Four times the starting rock interval of 5 s, with floor 1 open, so both the rock timer and
  // the floor would have produced had the full box not held them.
  RunUntil(20.0);
  EXPECT_TRUE(log.messages.empty());
  map.AddPorter(); // the first porter is free
  EXPECT_EQ(map.GetMaxRockNumber(), 20);
  EXPECT_FALSE(map.IsRockMax());
  Frame();
  EXPECT_GT(map.CurProductTimer(), 0.0f) << "production resumes in the next frame";
  EXPECT_GT(map.GetFloorInfo(1).CurTime(), 0.0f);
}

TEST_F(MapInfoTest, RockNumberText) {
  MapInfo& map = Map(1);
  map.AddPorter();
  for (int i = 0; i < 7; ++i) {
    map.Box().Make();
    map.Box().Land();
  }
  map.Box().Claim();
  map.Box().Claim();
  // RockNumber() leaves out the two claimed rocks, 7 - 2 = 5, but the text counts them because
  // they still take up room. The porter raised the capacity from 15 to 20.
  EXPECT_EQ(map.RockNumber(), 5);
  EXPECT_EQ(map.GetRockNumberDesc(), "7/20");
}

// The first rock still uses the starting 5 s, because placing a worker doesn't recompute the
// interval; the timer firing does. Rocks come near 5 s and 10 s, and a third would fall after the
// 12 s run.
TEST_F(MapInfoTest, RockTimerFiresOnTheCurrentMapOnly) {
  MessageLog log{SendType::ProductRock};
  PlaceWorker(Map(1), 1, 1, 1); // the next rock interval becomes 4.995 s
  RunUntil(12.0);
  const std::vector<double> times = log.Times(SendType::ProductRock);
  ASSERT_EQ(times.size(), 2u) << "map 2's timer fires without effect";
  EXPECT_NEAR(times[0], 5.0, 2 * kFrame) << "5 s, and the frame that finds it expired";
  EXPECT_NEAR(times[1] - times[0], 4.995, 2 * kFrame);
  EXPECT_FLOAT_EQ(Map(1).ProductTime(), 4.995f);
  EXPECT_EQ(Map(2).ProductTime(), 5.0f) << "recomputed only on the current map";
}

TEST_F(MapInfoTest, OutOfRangeStoredLevelsAreLoggedAndClamped) {
  m_store->SetInt("Map_Level_1", 7);
  m_store->SetInt("Worker_Number_2", -1);
  m_store->SetInt("Animal_Key_1_2_3", 12);
  // The capture must exist before the restart, since the warnings are logged while the stored
  // values are loaded.
  engine::LogCapture capture;
  Restart();
  EXPECT_EQ(Map(1).Level(), 3);
  EXPECT_EQ(Map(2).WorkerNumber(), 0);
  EXPECT_EQ(Map(1).GetWorkerInfo(2, 3).Level(), 9);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "\"Map_Level_1\" is 7"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "\"Worker_Number_2\" is -1"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "\"Animal_Key_1_2_3\" is 12"));
  EXPECT_EQ(m_store->GetInt("Map_Level_1"), 3) << "written back: the next save keeps the level played";
}

} // namespace
} // namespace game::testing_economy
