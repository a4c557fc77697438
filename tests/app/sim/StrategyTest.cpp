// Each strategy's next move on hand-made states: what is on screen first (adverts, merges, dialogs, the
// tutorial), then the strategy's own way of spending.
#include <gtest/gtest.h>

#include "app/sim/Strategy.h"

namespace millstone::sim {
namespace {

using Kind = Move::Kind;

// A mine past its tutorial with 100 gold: a worker for 20, a merge for 50, income for 75, a porter for
// 3000, the second area for 2000 and the first floor for 0 once the area is open; nothing else.
MineState Base() {
  MineState s;
  s.gold = 100;
  s.incomePerSecond = 2;
  s.add = {true, 20, false};
  s.merge = {true, 50, false};
  s.income = {true, 75, false};
  s.porter = {true, 3000, false};
  s.area = {true, 2000, false};
  s.secondMap = {true, 8000000, false};
  return s;
}

struct Case {
  const char* what;
  const char* strategy;
  MineState state;
  Move expected;
};

template <class F> MineState With(F change) {
  MineState s = Base();
  change(s);
  return s;
}

class StrategyChoice : public testing::TestWithParam<Case> {};

TEST_P(StrategyChoice, PicksTheExpectedMove) {
  const Case& c = GetParam();
  const auto strategy = MakeStrategy(c.strategy);
  ASSERT_NE(strategy, nullptr);
  const Move move = strategy->Next(c.state);
  EXPECT_EQ(move, c.expected) << c.what << ": got " << MoveName(move.kind) << " " << move.floor;
}

const Case kCases[] = {
    // On screen, for every strategy.
    {"an advert covers the game", "greedy", With([](MineState& s) { s.advertShowing = true; }), {Kind::Wait}},
    {"workers merge", "ads", With([](MineState& s) { s.merging = true; }), {Kind::Wait}},
    {"a new worker level is shown", "idle", With([](MineState& s) { s.newWorkerOpen = true; }), {Kind::CloseNewWorker}},
    {"the rating dialog", "saver", With([](MineState& s) { s.rateOpen = true; }), {Kind::CloseRate}},
    {"the map list, second map bought",
     "greedy",
     With([](MineState& s) {
       s.mapListOpen = true;
       s.secondMapOpen = true;
     }),
     {Kind::ShowSecondMap}},
    {"the map list, nothing to do there",
     "idle",
     With([](MineState& s) { s.mapListOpen = true; }),
     {Kind::CloseMapList}},
    // The tutorial, step by step.
    {"tutorial: the first worker", "idle", With([](MineState& s) { s.tutorial = 0; }), {Kind::Add}},
    {"tutorial: the free porter", "saver", With([](MineState& s) { s.tutorial = 1; }), {Kind::Porter}},
    {"tutorial: a tap on the mine", "greedy", With([](MineState& s) { s.tutorial = 2; }), {Kind::TapPlayArea}},
    {"tutorial: looking down needs the second area", "idle", With([](MineState& s) { s.tutorial = 3; }), {Kind::Wait}},
    {"tutorial: looking down",
     "idle",
     With([](MineState& s) {
       s.tutorial = 3;
       s.mapLevel = 2;
     }),
     {Kind::LookDown}},
    // Idle does nothing more.
    {"idle with gold", "idle", With([](MineState& s) { s.gold = 1e9; }), {Kind::Wait}},
    // Greedy: the cheapest it can afford, then diamonds.
    {"greedy: the cheapest", "greedy", Base(), {Kind::Add}},
    {"greedy: the cheapest possible", "greedy", With([](MineState& s) { s.add.possible = false; }), {Kind::Merge}},
    {"greedy: nothing affordable", "greedy", With([](MineState& s) { s.gold = 10; }), {Kind::Wait}},
    {"greedy: a free floor first",
     "greedy",
     With([](MineState& s) {
       s.floorUnlock = {true, 0, false};
     }),
     {Kind::UnlockFloor}},
    {"greedy: diamonds for the cheaper floor",
     "greedy",
     With([](MineState& s) {
       s.gold = 0;
       s.diamonds = 40;
       s.floorUpgrade[0] = {true, 30, false};
       s.floorUpgrade[1] = {true, 20, false};
       s.floorUpgrade[2] = {true, 10, false};
       s.floorUpgrade[2].possible = false;
     }),
     {Kind::UpgradeFloor, 2}},
    {"greedy: goes to the bought second map",
     "greedy",
     With([](MineState& s) { s.secondMapOpen = true; }),
     {Kind::ShowSecondMap}},
    // Saver: the target first, the rest only when the target is far off.
    {"saver: target near, waits", "saver", With([](MineState& s) { s.gold = 1900; }), {Kind::Wait}},
    {"saver: target affordable", "saver", With([](MineState& s) { s.gold = 2500; }), {Kind::Area}},
    {"saver: target far off, invests", "saver", Base(), {Kind::Add}},
    {"saver: nothing to save for, spends",
     "saver",
     With([](MineState& s) {
       s.area.possible = false;
       s.secondMap.possible = false;
     }),
     {Kind::Add}},
    {"saver: diamonds do not wait",
     "saver",
     With([](MineState& s) {
       s.gold = 1900;
       s.diamonds = 10;
       s.floorUpgrade[0] = {true, 10, false};
     }),
     {Kind::UpgradeFloor, 1}},
    // Ads: every advert offer first, then greedy.
    {"ads: the offer on income", "ads", With([](MineState& s) { s.income.advert = true; }), {Kind::AdvertIncome}},
    {"ads: no offer, greedy", "ads", Base(), {Kind::Add}},
};

INSTANTIATE_TEST_SUITE_P(States, StrategyChoice, testing::ValuesIn(kCases));

TEST(StrategyTest, OnlyTheFourStrategiesAreMade) {
  for (const std::string_view name : kStrategyNames) {
    const auto strategy = MakeStrategy(name);
    ASSERT_NE(strategy, nullptr) << name;
    EXPECT_EQ(strategy->Name(), name);
  }
  EXPECT_EQ(MakeStrategy("lucky"), nullptr);
}

} // namespace
} // namespace millstone::sim
