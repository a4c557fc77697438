// The living mine in the real game, headless and in this process: a bought worker pushes and earns at the
// income lines once per pass at any frame time, three equal workers merge into the next level on the merge
// stage, rocks rise into the box and the car leaves with the 91st, floors open with the drill, and the
// income lines light their markers.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "LiveGame.h"
#include "engine/core/Transform.h"
#include "game/economy/MapInfo.h"
#include "game/economy/MapMgr.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/Util.h"
#include "game/scene/Rock.h"
#include "game/ui/main/MainWindow.h"

namespace {

using livegame::Finished;
using livegame::LiveGame;
using livegame::Worker;

std::string Added(int level) { return "Upgrade_Level_Add_1\tint\t" + std::to_string(level) + "\n"; }
std::string OpenFloors(int count) {
  std::string lines;
  for (int id = 1; id <= count; ++id) {
    lines += "Floor_Level_Map1_" + std::to_string(id) + "\tint\t1\n";
  }
  return lines;
}
double StoredNumber(const std::string& stored) { return std::stod(stored.substr(stored.find(' ') + 1)); }

using MineTest = LiveGame;

TEST_F(MineTest, AFreshStoresFirstWorkerPushesAndEarnsOncePerPass) {
  Start({}, "1 tap MainWindow Root/BottomPanel/Add\n"
            "2 tap NewWorkerWindow Root/btnOK\n");
  RunFor(91);
  ASSERT_NE(View().PoleDic().at(1)->Point(0)->GetWorker(), nullptr) << "the worker stands in row 1 of pole 1";
  Stop();
  EXPECT_EQ(Stored("Animal_Key_1_1_1"), "int 1");
  // One income line, a turn every 12 s: 1 gold a pass, six to eight passes in the 89 s since the purchase.
  const double gold = StoredNumber(Stored("Gold"));
  EXPECT_GE(gold, 186.0);
  EXPECT_LE(gold, 188.0);
}

// The same worker over the same game time earns the same at any frame time: a pass is one contact.
TEST_F(MineTest, EarningsDoNotDependOnTheFrameTime) {
  std::vector<double> earned;
  for (const float frame : {1.0f / 240.0f, 1.0f / 60.0f, 1.0f / 4.0f}) {
    Start(Finished("0") + Added(1) + Worker(1, 1, 1), {}, frame);
    RunFor(66);
    Stop();
    earned.push_back(StoredNumber(Stored("Gold")));
    std::remove(save.c_str());
  }
  EXPECT_GT(earned[1], 0.0);
  EXPECT_EQ(earned[0], earned[1]) << "1/240 s frames";
  EXPECT_EQ(earned[2], earned[1]) << "1/4 s frames";
}

struct MergeCase {
  const char* name;
  std::string workers;                            // dump lines
  std::vector<std::pair<std::string, int>> after; // slot key -> level after the merge
  const char* diamonds;
};

TEST_F(MineTest, AMergeTakesTheLowestGroupOfThreeAndPaysItsNewLevelInDiamonds) {
  const MergeCase cases[] = {
      {"four level-1 workers: the first three of row 1 merge, the fourth stays",
       Worker(1, 1, 1) + Worker(2, 1, 1) + Worker(3, 1, 1) + Worker(4, 1, 1),
       {{"Animal_Key_1_1_1", 2}, {"Animal_Key_1_2_1", 0}, {"Animal_Key_1_3_1", 0}, {"Animal_Key_1_4_1", 1}},
       "text 2"},
      {"two level-1 and three level-2: the level-2 group merges into the first free slot",
       Worker(1, 1, 1) + Worker(2, 1, 1) + Worker(3, 1, 2) + Worker(4, 1, 2) + Worker(5, 1, 2),
       {{"Animal_Key_1_1_1", 1},
        {"Animal_Key_1_2_1", 1},
        {"Animal_Key_1_3_1", 3},
        {"Animal_Key_1_4_1", 0},
        {"Animal_Key_1_5_1", 0}},
       "text 3"},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Finished() + Added(5) + c.workers, "1 tap MainWindow Root/BottomPanel/Merge\n");
    RunFor(9);
    Stop();
    for (const auto& [key, level] : c.after) {
      EXPECT_EQ(Stored(key), "int " + std::to_string(level)) << key;
    }
    EXPECT_EQ(Stored("Diamond"), c.diamonds);
    std::remove(save.c_str());
  }
}

// The merge's timeline: the mask covers the HUD from the tap to 3.5 s later; while the three were the only
// workers the mine stands still from 0.5 s to 3.5 s and the rocks produced meanwhile are lost.
TEST_F(MineTest, MergingTheOnlyThreeStopsTheMineForItsDuration) {
  Start(Finished() + Added(3) + OpenFloors(1) + Worker(1, 1, 1) + Worker(2, 1, 1) + Worker(3, 1, 1),
        "10 tap MainWindow Root/BottomPanel/Merge\n");
  RunFor(9.5);
  engine::Transform* mask = game::MainWindow::Instance().gameObject().transform().Find("mask");
  ASSERT_NE(mask, nullptr);
  EXPECT_FALSE(mask->gameObject().ActiveSelf());
  RunFor(0.6);
  EXPECT_TRUE(mask->gameObject().ActiveSelf()) << "the mask goes on with the tap";
  RunFor(0.5);
  EXPECT_TRUE(View().IsEmptyNow());
  EXPECT_FALSE(View().CanWork());
  const int flying = View().GetMapInfo()->FlyNumber();
  const float angle = View().Millstone()->LocalEulerAngles().y;
  RunFor(2.5);
  EXPECT_LE(View().GetMapInfo()->FlyNumber(), flying) << "no rock starts while the mine stands";
  EXPECT_NEAR(View().Millstone()->LocalEulerAngles().y, angle, 1e-3f);
  EXPECT_TRUE(mask->gameObject().ActiveSelf());
  RunFor(0.6);
  EXPECT_FALSE(mask->gameObject().ActiveSelf()) << "off 3.5 s after the tap";
  EXPECT_TRUE(View().CanWork());
}

TEST_F(MineTest, RowsFillAcrossThePolesAndTheSecondRowOpensWithTheArea) {
  std::string rowOne;
  for (int pole = 1; pole <= 8; ++pole) {
    rowOne += Worker(pole, 1, 1);
  }
  Start(Finished() + Added(8) + rowOne);
  View().AddAnimal();
  EXPECT_EQ(View().GetEmptyWorkerPoint(), nullptr) << "one area: row 1 only";
  Stop();
  EXPECT_EQ(Stored("Animal_Key_1_1_2"), "absent");

  Start(Finished() + Added(8) + rowOne + "Map_Level_1\tint\t2\n");
  EXPECT_EQ(View().PoleDic().at(1)->Point(1)->GetTrans()->Parent()->gameObject().ActiveSelf(), true)
      << "row 2 segments show";
  View().AddAnimal();
  View().AddAnimal();
  Stop();
  EXPECT_EQ(Stored("Animal_Key_1_1_2"), "int 1");
  EXPECT_EQ(Stored("Animal_Key_1_2_2"), "int 1");
}

TEST_F(MineTest, TheBoxFillsItsSlotsInLayersOfTwelve) {
  Start(Finished() + Added(1) + Worker(1, 1, 1));
  game::MapView& view = View();
  std::vector<game::Rock*> rocks;
  for (int i = 0; i < 13; ++i) {
    engine::GameObject* go = game::ObjectPool::Instance().GetGO("Map/Rock", "Rock_1", nullptr, false);
    ASSERT_NE(go, nullptr);
    rocks.push_back(&game::Util::AddMissingComponent<game::Rock>(*go));
    view.GetMapInfo()->Box().Make(); // as a finished journey would have
    view.BoxAddMine(rocks.back());
  }
  RunFor(0.6);
  const glm::vec3 box = view.GetBoxPos();
  const glm::vec3 expected[] = {{-0.2f, 0.1f, -0.5f}, {0.0f, 0.1f, -0.5f}, {0.2f, 0.1f, -0.5f}, {-0.2f, 0.1f, -0.2f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_LT(glm::distance(rocks[static_cast<size_t>(i)]->transform().Position(), box + expected[i]), 1e-3f) << i;
  }
  EXPECT_LT(glm::distance(rocks[12]->transform().Position(), box + glm::vec3(-0.2f, 0.4f, -0.5f)), 1e-3f)
      << "the 13th rock starts the second layer";
  EXPECT_EQ(view.GetMapInfo()->GetRockNumberDesc(), "13/15");
  EXPECT_EQ(view.CapacityLabel()->GetText(), "13/15");
}

TEST_F(MineTest, TheCarLeavesWithItsNinetyFirstRockAndAnEmptyOneComes) {
  Start(Finished() + Added(1) + Worker(1, 1, 1));
  game::MapView& view = View();
  engine::Transform* firstCar = view.Car();
  ASSERT_NE(firstCar, nullptr);
  const glm::vec3 carAt = firstCar->Position();
  auto throwRock = [&] {
    engine::GameObject* go = game::ObjectPool::Instance().GetGO("Map/Rock", "Rock_2", nullptr, false);
    game::Rock& rock = game::Util::AddMissingComponent<game::Rock>(*go);
    rock.transform().SetPosition(view.GetSellPos());
    view.AddCarRock(&rock);
    RunFor(0.55);
    return &rock;
  };
  for (int i = 0; i < 45; ++i) {
    throwRock();
  }
  game::Rock* rock46 = throwRock();
  EXPECT_LT(glm::distance(rock46->transform().Position(), carAt + glm::vec3(-0.9f, 1.4f, -0.5f)), 1e-3f);
  for (int i = 46; i < 90; ++i) {
    throwRock();
  }
  EXPECT_FALSE(view.OnAnim()) << "90 rocks: the car waits";
  EXPECT_EQ(view.CarRocks().size(), 90u);
  throwRock();
  EXPECT_TRUE(view.OnAnim()) << "the 91st sends it away";
  EXPECT_NE(view.Car(), firstCar);
  RunFor(0.5);
  EXPECT_TRUE(view.OnAnim()) << "the new car takes 1 s to come";
  RunFor(0.5);
  EXPECT_FALSE(view.OnAnim());
  EXPECT_TRUE(view.CarRocks().empty());
  EXPECT_LT(glm::distance(view.Car()->Position(), carAt), 1e-3f) << "the new car stands where the old one stood";
}

TEST_F(MineTest, RockKindsFollowTheOpenFloors) {
  struct Case {
    int openFloors;
    std::set<std::string> kinds;
  };
  const Case cases[] = {
      {1, {"Rock_1(Clone)", "Rock_2(Clone)"}},
      {5, {"Rock_1(Clone)", "Rock_2(Clone)", "Rock_3(Clone)", "Rock_4(Clone)", "Rock_5(Clone)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openFloors);
    Start(Finished() + Added(1) + Worker(1, 1, 1) + OpenFloors(c.openFloors));
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
      View().ProductMine();
      seen.insert(View().RockList().back()->gameObject().Name());
    }
    EXPECT_EQ(seen, c.kinds);
    Stop();
    std::remove(save.c_str());
  }
}

TEST_F(MineTest, TheDrillAndTheEarthFollowTheFirstLockedFloor) {
  struct Case {
    int openFloors;
    float drillY;
    std::vector<bool> earth; // layer i shown
  };
  const Case cases[] = {
      {0, 0.0f, {false, true, true, true, true}},
      {1, -10.0f, {false, false, true, true, true}},
      {2, -20.0f, {false, false, false, true, true}},
      {5, -50.0f, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openFloors);
    Start(Finished() + OpenFloors(c.openFloors));
    EXPECT_FLOAT_EQ(View().Drill()->LocalPosition().y, c.drillY);
    ASSERT_EQ(View().Earths().size(), c.earth.size());
    for (size_t i = 0; i < c.earth.size(); ++i) {
      EXPECT_EQ(View().Earths()[i]->gameObject().ActiveSelf(), c.earth[i]) << "layer " << i;
    }
    Stop();
    std::remove(save.c_str());
  }
}

TEST_F(MineTest, OpeningFloorTwoDrillsDownAndShrinksItsEarthLayer) {
  Start(Finished("100000") + OpenFloors(1));
  game::MapView& view = View();
  view.GetMapInfo()->UnlockNewFloor();
  engine::Transform* layer = view.Earths()[2];
  EXPECT_TRUE(layer->gameObject().ActiveSelf());
  RunFor(0.5);
  EXPECT_NEAR(view.Drill()->LocalPosition().y, -15.0f, 0.2f) << "halfway down";
  RunFor(0.6);
  EXPECT_FLOAT_EQ(view.Drill()->LocalPosition().y, -20.0f);
  EXPECT_FALSE(layer->gameObject().ActiveSelf()) << "the layer over floor 3 shrinks away";
  EXPECT_TRUE(view.Earths()[3]->gameObject().ActiveSelf());
}

TEST_F(MineTest, IncomeLevelsLightOneMoreMarkerRoundLinesTwoToEight) {
  struct Case {
    int incomeLevel;
    std::vector<int> markers; // lines 1 ... 8
  };
  const Case cases[] = {
      {0, {1, 0, 0, 0, 0, 0, 0, 0}},
      {1, {1, 1, 0, 0, 0, 0, 0, 0}},
      {8, {1, 2, 1, 1, 1, 1, 1, 1}},
      {21, {1, 3, 3, 3, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.incomeLevel);
    Start(Finished() + "Upgrade_Level_Income_1\tint\t" + std::to_string(c.incomeLevel) + "\n");
    engine::Transform* lines = View().GetTrans()->Find("IncomeLine");
    ASSERT_NE(lines, nullptr);
    for (int k = 1; k <= 8; ++k) {
      engine::Transform* line = lines->Find(std::to_string(k));
      ASSERT_NE(line, nullptr);
      int shown = 0;
      for (engine::Transform* marker : line->Children()) {
        shown += marker->gameObject().ActiveSelf() ? 1 : 0;
      }
      EXPECT_EQ(shown, c.markers[static_cast<size_t>(k - 1)]) << "line " << k;
    }
    Stop();
    std::remove(save.c_str());
  }
}

// A full box: "Max" in red, the millstone at 0.3 of its speed; the label counted the rocks before.
TEST_F(MineTest, AFullBoxSlowsTheMillstoneAndSaysMax) {
  Start(Finished() + Added(1) + Worker(1, 1, 1) + OpenFloors(1));
  game::MapView& view = View();
  RunFor(20);
  const std::string early = view.CapacityLabel()->GetText();
  EXPECT_TRUE(early.ends_with("/15")) << early;
  EXPECT_EQ(view.CapacityLabel()->GetColor(), engine::Color::White());
  for (int i = 0; i < 300 && !view.GetMapInfo()->IsBoxRockMax(); ++i) {
    RunFor(1);
  }
  ASSERT_TRUE(view.GetMapInfo()->IsBoxRockMax());
  EXPECT_EQ(view.CapacityLabel()->GetText(), "Max");
  EXPECT_EQ(view.CapacityLabel()->GetColor(), engine::Color::Red());
  const glm::quat before = view.Millstone()->LocalRotation();
  RunFor(1);
  const glm::quat after = view.Millstone()->LocalRotation();
  const float turned = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(before, after)))));
  EXPECT_NEAR(turned, 9.0f, 0.2f) << "30 degrees a second times 0.3";
}

// The floor panels as a player reaches them: drag the camera under ground, open floor 1 from the factory
// panel, then upgrade it from its own panel (world-space controls tapped where the camera shows them).
TEST_F(MineTest, APlayerDragsDownOpensTheFirstFloorAndUpgradesIt) {
  Start(Finished("100000") + "Map_Level_1\tint\t2\nDiamond\ttext\t100\n",
        "1 drag 270 800 270 200 0.5\n"
        "3 tap Map_1 Underground/FactoryUI/Unlock/Button\n"
        "6 tap Map_1 Underground/Floors/Floor1/FloorUI/upgrade\n");
  RunFor(2.9);
  RunFor(4);
  Stop();
  EXPECT_EQ(Stored("Floor_Level_Map1_1"), "int 2") << "opened, then upgraded once";
  EXPECT_EQ(Stored("Diamond"), "text 90") << "floor 1's first upgrade costs 10 diamonds";
  EXPECT_EQ(Log().find("no element"), std::string::npos) << Log();
}

// From the surface the factory panel is out of sight: the same tap finds nothing and opens nothing.
TEST_F(MineTest, TheFactoryPanelCannotBeTappedFromTheSurface) {
  Start(Finished("100000") + "Map_Level_1\tint\t2\n", "3 tap Map_1 Underground/FactoryUI/Unlock/Button\n");
  RunFor(4);
  Stop();
  EXPECT_EQ(Stored("Floor_Level_Map1_1"), "absent");
  EXPECT_NE(Log().find("no element"), std::string::npos);
}

// A view is made once per map: a switch hides the old one with its state and makes or shows the other; a
// view that got its model twice on its first show still has one unit per filled slot.
TEST_F(MineTest, MapSwitchesKeepOneViewPerMap) {
  Start(Finished() + Added(2) + Worker(1, 1, 1) + Worker(2, 1, 3) + "Map_Level_2\tint\t1\n");
  game::MapView* first = &View();
  for (const int pole : {1, 2}) {
    engine::Transform* slot = first->PoleDic().at(pole)->Point(0)->GetTrans();
    EXPECT_EQ(slot->ChildCount(), 1) << "pole " << pole;
  }
  game::MapMgr::Instance().ChangeMap(2);
  game::MapView* second = &View();
  EXPECT_NE(second, first);
  EXPECT_FALSE(first->GetItemGO()->ActiveSelf());
  EXPECT_TRUE(second->GetItemGO()->ActiveSelf());
  EXPECT_EQ(second->GetItemGO()->Name(), "Map_2(Clone)");
  game::MapMgr::Instance().ChangeMap(1);
  EXPECT_EQ(&View(), first);
  EXPECT_TRUE(first->GetItemGO()->ActiveSelf());
  EXPECT_EQ(game::MapViewMgr::Instance().GetMapView(2), second);
  EXPECT_EQ(first->PoleDic().at(2)->Point(0)->GetTrans()->ChildCount(), 1);
}

// The walkable mesh's build box: the view root floored to the grid of the box's own size.
TEST(MapViewMgrTest, QuantizeFloorsToTheGridOfTheStep) {
  const glm::vec3 step{200.0f, 20.0f, 200.0f};
  struct Case {
    glm::vec3 in, out;
  };
  const Case cases[] = {
      {{-0.5f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f}},
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {{199.9f, -10.0f, -10.0f}, {0.0f, -20.0f, -200.0f}},
      {{200.0f, 19.9f, 450.0f}, {200.0f, 0.0f, 400.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::MapViewMgr::Quantize(c.in, step), c.out) << c.in.x << " " << c.in.y << " " << c.in.z;
  }
}

} // namespace
