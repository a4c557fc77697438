// Porters in the real game, headless and in this process: the state machine over the walking agent, the
// shared box, the car exchange, the speed factor, and whole runs in which ore is sold end to end.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "LiveGame.h"
#include "game/economy/MapInfo.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/Util.h"
#include "game/scene/Porter.h"
#include "game/scene/Rock.h"

namespace {

using game::PorterState;
using livegame::Finished;
using livegame::LiveGame;
using livegame::Worker;

std::string Porters(int count) { return "Worker_Number_1\tint\t" + std::to_string(count) + "\n"; }

class PorterTest : public LiveGame {
protected:
  game::Porter& PorterAt(int id) { return *View().PorterList().at(static_cast<size_t>(id)); }
  // A rock put straight into the box, as a finished journey would.
  game::Rock* LandRock() {
    engine::GameObject* go = game::ObjectPool::Instance().GetGO("Map/Rock", "Rock_1", nullptr, false);
    game::Rock& rock = game::Util::AddMissingComponent<game::Rock>(*go);
    rock.transform().SetPosition(View().GetBoxPos() + glm::vec3(0.0f, 1.0f, 0.0f));
    View().GetMapInfo()->Box().Make();
    View().BoxAddMine(&rock);
    return &rock;
  }
  // Frames until the porter is in `state` (at most `seconds`); false when it never got there.
  bool RunUntil(int id, PorterState state, double seconds) {
    for (double t = 0; t < seconds; t += m_frame) {
      if (PorterAt(id).State() == state) {
        return true;
      }
      RunFor(m_frame);
    }
    return PorterAt(id).State() == state;
  }
  // Frames the porter spends in `state` from now (it must be in it).
  int FramesIn(int id, PorterState state) {
    int frames = 0;
    while (PorterAt(id).State() == state && frames < 10000) {
      RunFor(m_frame);
      ++frames;
    }
    return frames;
  }
};

// No worker: nothing is produced, so the box holds only the rocks a test puts there.
TEST_F(PorterTest, TheFirstIdleCheckClaimsTheOnlyRockAndTheOtherPorterWaits) {
  Start(Finished() + Porters(2));
  ASSERT_EQ(View().PorterList().size(), 2u);
  LandRock();
  ASSERT_TRUE(RunUntil(0, PorterState::ToWork, 1.2));
  EXPECT_EQ(PorterAt(1).State(), PorterState::Idle) << "the box is empty for the second porter";
  EXPECT_EQ(View().GetMapInfo()->WaitNumber(), 1);
  ASSERT_TRUE(RunUntil(0, PorterState::ToSell, 5)) << "walked to the box and picked the rock up";
  EXPECT_NE(PorterAt(0).HeldRock(), nullptr);
  EXPECT_EQ(View().GetMapInfo()->WaitNumber(), 0);
  ASSERT_TRUE(RunUntil(0, PorterState::ToIdle, 5)) << "sold it, and the box has no other";
  RunFor(0.6);
  EXPECT_EQ(View().CarRocks().size(), 1u);
  ASSERT_TRUE(RunUntil(0, PorterState::Idle, 5));
  const glm::vec3 waiting = View().GetBoxPos() + glm::vec3(-2.0f, 0.0f, 3.0f);
  EXPECT_LT(glm::distance(PorterAt(0).transform().Position(), waiting), 0.6f) << "porter 0 waits at box + (-2, 0, 3)";
}

TEST_F(PorterTest, APorterAtTheSellPointDuringACarExchangeWaitsAndDeliversIntoTheNewCar) {
  Start(Finished() + Porters(1));
  LandRock();
  ASSERT_TRUE(RunUntil(0, PorterState::ToSell, 6));
  View().ChangeCar();
  ASSERT_TRUE(View().OnAnim());
  ASSERT_TRUE(RunUntil(0, PorterState::WaitSell, 1)) << "arrived while the car is away";
  EXPECT_NE(PorterAt(0).HeldRock(), nullptr) << "it keeps the rock";
  ASSERT_TRUE(RunUntil(0, PorterState::ToIdle, 1.1)) << "released when the new car arrives";
  EXPECT_FALSE(View().OnAnim());
  EXPECT_GT(PorterAt(0).CurTimer(), 0.0f) << "the time waited carries over";
  RunFor(0.6);
  EXPECT_EQ(View().CarRocks().size(), 1u) << "the rock is in the new car";
}

// A porter released from WaitSell keeps its waited time: 0.6 s already exceed the 0.5 s pick-up.
TEST_F(PorterTest, TimeWaitedForTheCarCountsTowardTheNextPickUp) {
  Start(Finished() + Porters(1));
  LandRock();
  ASSERT_TRUE(RunUntil(0, PorterState::ToSell, 6));
  View().ChangeCar();
  ASSERT_TRUE(RunUntil(0, PorterState::WaitSell, 1));
  LandRock();
  ASSERT_TRUE(RunUntil(0, PorterState::ToWork, 1.1));
  ASSERT_GE(PorterAt(0).CurTimer(), 0.5f);
  ASSERT_TRUE(RunUntil(0, PorterState::Work, 5));
  EXPECT_LE(FramesIn(0, PorterState::Work), 1) << "the pick-up ends on the first frame at the box";
}

TEST_F(PorterTest, DoubleSpeedHalvesThePickUpButNotTheIdleCheck) {
  std::map<float, int> workFrames, idleFrames;
  for (const float speed : {1.0f, 2.0f}) {
    Start(Finished() + Porters(1));
    PorterAt(0).SetSpeed(speed);
    EXPECT_FLOAT_EQ(PorterAt(0).Agent()->speed, 5.0f * speed);
    idleFrames[speed] = FramesIn(0, PorterState::Idle);
    LandRock();
    ASSERT_TRUE(RunUntil(0, PorterState::Idle, 1.2));
    ASSERT_TRUE(RunUntil(0, PorterState::Work, 5));
    workFrames[speed] = FramesIn(0, PorterState::Work);
    Stop();
    std::remove(save.c_str());
  }
  EXPECT_NEAR(workFrames[1.0f], 30, 1);
  EXPECT_NEAR(workFrames[2.0f], 15, 1);
  EXPECT_EQ(idleFrames[1.0f], idleFrames[2.0f]);
}

// The run: with one worker and floor 1 open the box fills and stays full without a porter; one
// porter keeps it moving and the floors earn on.
TEST_F(PorterTest, APorterKeepsTheBoxMovingAndTheFloorsEarning) {
  std::map<int, double> gold;
  for (const int porters : {0, 1}) {
    Start(Finished("0") + "Upgrade_Level_Add_1\tint\t1\n" + Worker(1, 1, 1) + "Floor_Level_Map1_1\tint\t1\n" +
          Porters(porters));
    RunFor(600);
    if (porters == 0) {
      EXPECT_TRUE(View().GetMapInfo()->IsBoxRockMax());
    } else {
      EXPECT_FALSE(View().GetMapInfo()->IsBoxRockMax());
      EXPECT_GT(View().CarRocks().size(), 0u);
    }
    Stop();
    gold[porters] = std::stod(Stored("Gold").substr(5));
    std::remove(save.c_str());
  }
  EXPECT_GT(gold[1], gold[0] * 1.5) << gold[0] << " without a porter, " << gold[1] << " with one";
}

// Five porters on a rich map for half an hour of game time: every porter keeps delivering, the box's
// counters match its rocks, and the car leaves with its 91st rock.
TEST_F(PorterTest, FivePortersOnARichMapNeverGetStuck) {
  std::string rich = Finished("0") + "Upgrade_Level_Add_1\tint\t24\nMap_Level_1\tint\t3\n" + Porters(5);
  for (int pole = 1; pole <= 8; ++pole) {
    for (int row = 1; row <= 3; ++row) {
      rich += Worker(pole, row, 5);
    }
  }
  for (int floor = 1; floor <= 5; ++floor) {
    rich += "Floor_Level_Map1_" + std::to_string(floor) + "\tint\t10\n";
  }
  Start(rich, {}, 0.05f);
  std::vector<int> trips(5, 0);
  std::vector<PorterState> last(5, PorterState::Idle);
  engine::Transform* car = View().Car();
  int cars = 0;
  for (int frame = 0; frame < 30 * 60 * 20; ++frame) {
    RunFor(m_frame);
    for (int id = 0; id < 5; ++id) {
      const PorterState now = PorterAt(id).State();
      trips[static_cast<size_t>(id)] += now == PorterState::ToSell && last[static_cast<size_t>(id)] != now ? 1 : 0;
      last[static_cast<size_t>(id)] = now;
    }
    if (View().Car() != car) {
      EXPECT_GE(View().CarRocks().size(), 91u) << "a car leaves with its 91st rock";
      car = View().Car();
      ++cars;
    }
    if (frame % 200 == 0) {
      const game::MapInfo& info = *View().GetMapInfo();
      ASSERT_EQ(info.FlyNumber(), static_cast<int>(View().RockList().size()));
      ASSERT_EQ(info.RockNumber(), static_cast<int>(View().BoxRocks().size()));
      ASSERT_EQ(info.WaitNumber(), static_cast<int>(View().WaitRocks().size()));
    }
  }
  for (int id = 0; id < 5; ++id) {
    EXPECT_GT(trips[static_cast<size_t>(id)], 20) << "porter " << id;
  }
  EXPECT_GT(cars, 0);
}

} // namespace
