// The ore box: each step moves one rock from one count to the next, a full box counts claimed rocks too, the
// car leaves with the rock over its capacity, and a step taken out of turn fails and says which.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/economy/OreBox.h"

namespace game {
namespace {

struct Counts {
  int flying, inBox, waiting, inCar;
  bool operator==(const Counts&) const = default;
};

Counts Read(const OreBox& box) { return {box.Flying(), box.InBox(), box.Waiting(), box.InCar()}; }

TEST(OreBoxTest, EachStepMovesOneRockToTheNextCount) {
  struct Case {
    const char* what;
    std::string steps; // m make, l land, c claim, p pick up, o load, e empty the car
    Counts expected;
  };
  const std::vector<Case> cases = {
      {"made rocks fly", "mm", {2, 0, 0, 0}},
      {"a landed rock is in the box", "mml", {1, 1, 0, 0}},
      {"a claimed rock waits in the box", "mlmlc", {0, 1, 1, 0}},
      {"a picked-up rock leaves the box", "mlcp", {0, 0, 0, 0}},
      {"a claim on an empty box changes nothing", "mc", {1, 0, 0, 0}},
      {"a claim takes unclaimed rocks only", "mlcc", {0, 0, 1, 0}},
      {"the car counts what is loaded", "mlcpoo", {0, 0, 0, 2}},
      {"an emptied car starts again", "oooe", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    OreBox box;
    for (const char step : c.steps) {
      switch (step) {
      case 'm': box.Make(); break;
      case 'l': box.Land(); break;
      case 'c': box.Claim(); break;
      case 'p': box.PickUp(); break;
      case 'o': box.Load(); break;
      case 'e': box.EmptyCar(); break;
      default: FAIL() << step;
      }
    }
    EXPECT_EQ(Read(box), c.expected) << c.what;
  }
}

TEST(OreBoxTest, FullWhenTheRocksInItClaimedOrNotReachItsCapacity) {
  OreBox box;
  box.SetCapacity(3);
  for (int i = 0; i < 3; ++i) {
    box.Make();
  }
  box.Land();
  box.Land();
  EXPECT_FALSE(box.IsFull()) << "a flying rock is not in the box yet";
  box.Claim();
  box.Land();
  EXPECT_TRUE(box.IsFull()) << "a claimed rock still takes its place";
  EXPECT_EQ(box.Describe(), "3/3");
  box.PickUp();
  EXPECT_FALSE(box.IsFull());
  EXPECT_EQ(box.Describe(), "2/3");
}

TEST(OreBoxTest, TheCarLeavesWithTheRockOverItsCapacity) {
  OreBox box;
  for (int i = 0; i < OreBox::CarCapacity; ++i) {
    ASSERT_FALSE(box.Load()) << "rock " << i + 1;
  }
  EXPECT_TRUE(box.Load()) << "the 91st";
  EXPECT_TRUE(box.Load()) << "and every one after it until the car is emptied";
  box.EmptyCar();
  EXPECT_FALSE(box.Load());
}

#ifndef NDEBUG
TEST(OreBoxDeathTest, AStepOutOfTurnFailsAndSaysWhichStepWasMissed) {
  EXPECT_DEATH(OreBox().Land(), "a rock landed that was never made");
  EXPECT_DEATH(OreBox().PickUp(), "a rock was picked up that no porter claimed");
}
#endif

} // namespace
} // namespace game
