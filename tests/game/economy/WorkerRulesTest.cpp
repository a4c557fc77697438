// The map's worker rules: which slot a new worker takes, what a merge leaves and pays, what a pass pays.
#include <optional>
#include <utility>
#include <vector>

#include "EconomyFixture.h"

namespace game::testing_economy {
namespace {

// Each test walks a table of cases, and each case plays in a game of its own: Prepare drops the
// managers and the store, starts the game again and puts workers on map 1 from a list of Placed
// entries, which Row and Join build for crowded maps. The test then calls one rule on the map or a
// worker and compares the returned value with what reached the store or the wallet. Maps and
// workers are looked up again after each Prepare.
struct Placed {
  int pole, slot, level;
};

class WorkerRulesTest : public EconomyFixture {
protected:
  WorkerRulesTest() { StartGame(); }

  // A fresh store and a fresh start for each case, then the map's level and its workers.
  MapInfo& Prepare(int mapLevel, const std::vector<Placed>& workers) {
    // The managers go first. Replacing m_store then leaves the current-store pointer on the old
    // store, so SetCurrent must follow before anything reads or writes a preference.
    GameContext::Current().Clear();
    m_store = engine::PrefStore::InMemory();
    engine::PrefStore::SetCurrent(m_store.get());
    engine::Time::Reset();
    StartGame();
    MapInfo& map = Map(1);
    // The level sets how many rows are open to new workers: with row 1 full, level 1 has no slot
    // left and level 2 goes on to row 2.
    map.SetLevel(mapLevel);
    for (const Placed& w : workers) {
      PlaceWorker(map, w.pole, w.slot, w.level);
    }
    return map;
  }
  // One worker on each pole from 1 to poles, in the same slot. Row(1, 1, 7) stops one short of a
  // full row, so pole 8 is the gap.
  static std::vector<Placed> Row(int slot, int level, int poles = MapInfo::MaxPoleCount) {
    std::vector<Placed> row;
    for (int pole = 1; pole <= poles; ++pole) {
      row.push_back({pole, slot, level});
    }
    return row;
  }
  static std::vector<Placed> Join(std::vector<Placed> a, const std::vector<Placed>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(WorkerRulesTest, ANewWorkerTakesTheFirstFreeSlotRowByRowWithinTheOpenRows) {
  struct Case {
    const char* what;
    int mapLevel;
    std::vector<Placed> workers;
    std::optional<std::pair<int, int>> expected; // pole, slot
  };
  const std::vector<Case> cases = {
      {"an empty map: pole 1, slot 1", 1, {}, std::pair{1, 1}},
      {"across the poles first", 1, {{1, 1, 1}, {2, 1, 4}}, std::pair{3, 1}},
      {"row 1 full on one area: none", 1, Row(1, 1), std::nullopt},
      {"row 1 full on two areas: row 2", 2, Row(1, 1), std::pair{1, 2}},
      {"a gap in row 1 before row 2", 2, Row(1, 1, 7), std::pair{8, 1}},
      {"rows 1 and 2 full on three areas: row 3", 3, Join(Row(1, 2), Row(2, 1)), std::pair{1, 3}},
      {"a worker outside the open rows leaves row 1 free", 1, {{1, 2, 1}}, std::pair{1, 1}},
  };
  for (const Case& c : cases) {
    MapInfo& map = Prepare(c.mapLevel, c.workers);
    // The whole store is copied, so a refused worker that changes any key is noticed.
    const std::vector<engine::PrefEntry> before = m_store->Entries();
    WorkerInfo* slot = map.AddWorker();
    if (!c.expected) {
      EXPECT_EQ(slot, nullptr) << c.what;
      EXPECT_EQ(m_store->Entries(), before) << c.what << ": nothing written";
      // There is no slot to look into, and the checks below would dereference null.
      continue;
    }
    ASSERT_NE(slot, nullptr) << c.what;
    EXPECT_EQ(std::pair(slot->PoleId(), slot->Id()), *c.expected) << c.what;
    EXPECT_EQ(m_store->GetInt(slot->GetSaveKey()), 1) << c.what << ": the new worker's level is stored";
    EXPECT_NE(map.GetEmptySlot(), slot) << c.what << ": the slot is taken";
  }
}

TEST_F(WorkerRulesTest, AMergeEmptiesTheThreeFillsTheFirstFreeSlotAndPaysItsLevelInDiamonds) {
  struct Case {
    const char* what;
    int mapLevel;
    std::vector<Placed> workers;
    std::vector<std::pair<int, int>> merged; // pole, slot, in the order given
    std::pair<int, int> expectedSlot;
    int expectedLevel;
  };
  const std::vector<Case> cases = {
      {"three of level 1: level 2 in the first of them",
       1,
       {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}},
       {{1, 1}, {2, 1}, {3, 1}},
       {1, 1},
       2},
      {"a free slot before the three takes the new one",
       1,
       {{3, 1, 4}, {4, 1, 4}, {5, 1, 4}},
       {{3, 1}, {4, 1}, {5, 1}},
       {1, 1},
       5},
      {"the first free slot may be the second of the three",
       1,
       {{1, 1, 2}, {2, 1, 3}, {3, 1, 3}, {4, 1, 3}},
       {{4, 1}, {2, 1}, {3, 1}},
       {2, 1},
       4},
      {"no free slot in the open rows: the first of the three",
       1,
       Join(Row(1, 1), {{1, 2, 8}, {2, 2, 8}, {3, 2, 8}}),
       {{2, 2}, {1, 2}, {3, 2}},
       {2, 2},
       9},
  };
  for (const Case& c : cases) {
    MapInfo& map = Prepare(c.mapLevel, c.workers);
    // Read before the merge, so that the payment is checked as a difference, whatever balance the
    // new game starts with.
    const double diamonds = Wallet().Diamond();
    std::vector<WorkerInfo*> three;
    for (const auto& [pole, slot] : c.merged) {
      // The addresses of the map's own workers, in the table's order; result.slot is compared with
      // them below.
      three.push_back(&map.GetWorkerInfo(pole, slot));
    }
    // The three are emptied before the free slot is sought. With level 3 at poles 4, 2 and 3,
    // given in that order, pole 2 is the first free one and gets level 4. If the open rows stay
    // full, the first one given is used, even in a closed row.
    const MapInfo::MergeResult result = map.Merge(three);
    ASSERT_NE(result.slot, nullptr) << c.what;
    EXPECT_EQ(std::pair(result.slot->PoleId(), result.slot->Id()), c.expectedSlot) << c.what;
    EXPECT_EQ(result.level, c.expectedLevel) << c.what;
    for (const WorkerInfo* worker : three) {
      // The new worker may stand in one of the three slots, which then holds the new level instead
      // of 0.
      const int expected = worker == result.slot ? c.expectedLevel : 0;
      EXPECT_EQ(m_store->GetInt(worker->GetSaveKey()), expected) << c.what << ": " << worker->GetSaveKey();
    }
    // Checked apart from the loop, because the slot may be none of the three, as when pole 1 was
    // free all along.
    EXPECT_EQ(m_store->GetInt(result.slot->GetSaveKey()), c.expectedLevel) << c.what;
    EXPECT_EQ(Wallet().Diamond(), diamonds + c.expectedLevel) << c.what;
  }
}

TEST_F(WorkerRulesTest, APassPaysTheWorkersGoldTimesTheIncomeBoost) {
  struct Case {
    const char* what;
    int mapId;
    int level;
    bool boosted;
    double shown; // what the pass returns (the floating text)
    double paid;
  };
  const std::vector<Case> cases = {
      {"level 1 on map 1", 1, 1, false, 1, 1},
      {"level 3 on map 1", 1, 3, false, 25, 25},
      {"level 2 on map 2 (five times the pay)", 2, 2, false, 25, 25},
      {"the income boost doubles the gold, not the text", 1, 3, true, 25, 50},
  };
  for (const Case& c : cases) {
    Prepare(1, {});
    if (c.boosted) {
      // Sent after Prepare, which clears the bus and the managers that a boost opened earlier
      // would have reached.
      Send::SendMsg(SendType::OpenIncomeBoost, MsgArgs::Empty());
    }
    WorkerInfo& worker = Map(c.mapId).GetWorkerInfo(1, 1);
    worker.SetLevel(c.level);
    const double gold = Wallet().Gold();
    // Pay is 5 to the power of level - 1, times 5 on map 2: level 3 on map 1 and level 2 on map 2
    // both give 25. With the boost the call still returns 25, while the wallet gains 50.
    EXPECT_EQ(worker.PayPass(), c.shown) << c.what;
    EXPECT_EQ(Wallet().Gold(), gold + c.paid) << c.what;
  }
}

} // namespace
} // namespace game::testing_economy
