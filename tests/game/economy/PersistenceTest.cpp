// What the economy keeps: every key it writes, with its kind and value, and what a restart reads back.
#include "EconomyFixture.h"

namespace game::testing_economy {
namespace {

// Checks the saved state from both sides: first the raw keys and values in the store after a
// session of purchases, then what the managers report after a restart on that same store. The
// first half notices a renamed key or a changed kind of value, the second a value that is written
// but not loaded. The defaults test covers the opposite case, an empty store. The fixture does not
// start the game here, so each test calls StartGame itself.
class PersistenceTest : public EconomyFixture {};

TEST_F(PersistenceTest, ASessionsKeysAndWhatARestartReadsBack) {
  StartGame();
  MapInfo& map1 = Map(1);
  // Enough for the whole session. The first Add upgrade is free, and the floor, its upgrade and
  // the porter take no gold.
  Wallet().SetGold(9000000);
  Wallet().SetDiamond(50);
  map1.GetUpgradeInfo(UpgradeType::Add).Upgrade(false);
  PlaceWorker(map1, 8, 3, 4);
  map1.UnlockNewFloor();
  map1.GetFloorInfo(1).Upgrade(false);
  map1.AddPorter();
  map1.UnlockNewArea();
  Map(2).UnlockMap();
  // Has to follow the unlocking and precede SetNewAnimal, which stores its flag under the current
  // map: Worker_2_3 and not Worker_1_3.
  MapMgr::Instance().ChangeMap(2);
  Map(2).GetUpgradeInfo(UpgradeType::Income).Upgrade(false);
  MapMgr::Instance().SetNewAnimal(3);
  TutorialMgr::Instance().SetTutorialID(2);

  // The type of the value matters as much as its number: gold and diamonds are stored as text,
  // levels, counts and ids as integers.
  const struct {
    const char* key;
    engine::PrefValue value;
  } expected[] = {
      {"Gold", std::string("997900")}, // 9000000 - 2000 (area) - 8000000 (map) - 100 (Income on map 2)
      {"Diamond", std::string("40")},  {"Upgrade_Level_Add_1", 1}, {"Animal_Key_1_8_3", 4}, {"Floor_Level_Map1_1", 2},
      {"Worker_Number_1", 1},          {"Map_Level_1", 2},         {"Map_Level_2", 1},      {"Current_Map_ID_Key", 2},
      {"Upgrade_Level_Income_2", 1},   {"Worker_2_3", 0},          {"TutorialID", 2},
  };
  for (const auto& e : expected) {
    if (const auto* text = std::get_if<std::string>(&e.value)) {
      // The fallbacks "absent" and -99 equal no expected value, so a missing key cannot pass.
      EXPECT_EQ(m_store->GetString(e.key, "absent"), *text) << e.key;
    } else {
      EXPECT_EQ(m_store->GetInt(e.key, -99), std::get<std::int32_t>(e.value)) << e.key;
    }
  }

  Restart();
  EXPECT_EQ(Wallet().Gold(), 997900.0);
  EXPECT_EQ(Wallet().Diamond(), 40.0);
  EXPECT_EQ(MapMgr::Instance().CurMapId(), 2);
  EXPECT_EQ(Map(1).GetUpgradeInfo(UpgradeType::Add).Level(), 1);
  EXPECT_EQ(Map(1).GetWorkerInfo(8, 3).Level(), 4);
  EXPECT_EQ(Map(1).GetFloorInfo(1).Level(), 2);
  // The earnings, the rock limit and the next area's price have no key in the table above, so
  // these checks show that they are right again once the levels are loaded.
  EXPECT_EQ(Map(1).GetFloorInfo(1).Earn(), 30.0);
  EXPECT_EQ(Map(1).WorkerNumber(), 1);
  EXPECT_EQ(Map(1).GetMaxRockNumber(), 20);
  EXPECT_EQ(Map(1).Level(), 2);
  EXPECT_EQ(Map(1).UnlockNewAreaCost(), 50000.0);
  EXPECT_EQ(Map(2).Level(), 1);
  EXPECT_EQ(Map(2).GetUpgradeInfo(UpgradeType::Income).Level(), 1);
  EXPECT_FALSE(MapMgr::Instance().IsNewAnimal(3));
  EXPECT_EQ(TutorialMgr::Instance().TutorialID(), 2);
}

TEST_F(PersistenceTest, DefaultsWhenNothingIsStored) {
  StartGame();
  EXPECT_EQ(Wallet().Gold(), 180.0);
  EXPECT_EQ(Wallet().Diamond(), 0.0);
  EXPECT_EQ(MapMgr::Instance().CurMapId(), 1);
  EXPECT_EQ(Map(1).Level(), 1);
  EXPECT_EQ(Map(2).Level(), 0);
  for (const int mapId : {1, 2}) {
    EXPECT_EQ(Map(mapId).WorkerNumber(), 0);
    for (int floor = 1; floor <= 5; ++floor) {
      EXPECT_EQ(Map(mapId).GetFloorInfo(floor).Level(), 0);
    }
    for (const UpgradeType type : {UpgradeType::Add, UpgradeType::Merge, UpgradeType::Income}) {
      EXPECT_EQ(Map(mapId).GetUpgradeInfo(type).Level(), 0);
    }
    for (const auto& [pole, slots] : Map(mapId).WorkerDic()) {
      for (const auto& slot : slots) {
        EXPECT_EQ(slot->Level(), 0);
      }
    }
  }
  EXPECT_TRUE(MapMgr::Instance().IsNewAnimal(1));
  EXPECT_EQ(TutorialMgr::Instance().TutorialID(), 0);
  // Of the whole start-up only the language manager writes: the device language it chose.
  const auto entries = m_store->Entries();
  // Reading a default must not write it back. A manager that stored its default level or gold at
  // start-up would add an entry here.
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries.front().key, "CurLanguage");
}

} // namespace
} // namespace game::testing_economy
