// The whole economy's frame step (BoostMgr, then MapMgr: boosts, tap speed-up, tip gold, background income and
// both maps with their floors, products and rock timers) with both maps full: level 3, 24 workers, five floors
// at level 25, five porters, every income line lit; map 2 on screen, so map 1 pays through the background
// income and only map 2 sends its floor and product messages. The player's part is played on a timer: a tap
// every second, the speed and income boosts renewed, the flying bonus hidden and the gold offer closed every
// 60 s, so every timer keeps running for as long as the benchmark does.
//
// Counters: allocs_per_frame (heap allocations per frame, counted by millstone_allocation_counter's global operator
// new; target 0); payouts_per_frame (gold assignments per frame: floor arrivals and the background payout, each of
// which formats the balance as text and stores it); allocs_per_payout; and quiet_frame_allocs, the
// allocations of all frames without a payout together. The balance starts fractional, as every balance is
// after the first fractional price (159.939998626709), so its text is longer than a short string holds.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "game/economy/BoostMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/TutorialMgr.h"
#include "game/frame/Send.h"
#include "support/AllocationCounter.h"
#include "support/BenchmarkMain.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;

class GoldCounter {
public:
  GoldCounter() { Send::RegisterMsg(SendType::GoldChange, {this, &GoldCounter::OnGoldChange}); }
  ~GoldCounter() { Send::UnregisterMsg(SendType::GoldChange, {this, &GoldCounter::OnGoldChange}); }
  GoldCounter(const GoldCounter&) = delete;
  GoldCounter& operator=(const GoldCounter&) = delete;
  void OnGoldChange(const MsgArgs& /*_objs*/) { ++count; }
  long long count = 0;
};

// A store holding two full maps, map 2 on screen.
void FillStore(engine::PrefStore& store, const std::string& gold) {
  store.SetString("Gold", gold);
  store.SetString("Diamond", "5000");
  store.SetInt("Current_Map_ID_Key", 2);
  for (int map = 1; map <= 2; ++map) {
    const std::string id = std::to_string(map);
    store.SetInt("Map_Level_" + id, 3);
    store.SetInt("Worker_Number_" + id, 5);
    store.SetInt("Upgrade_Level_Add_" + id, 60);
    store.SetInt("Upgrade_Level_Merge_" + id, 40);
    store.SetInt("Upgrade_Level_Income_" + id, 21);
    for (int floor = 1; floor <= 5; ++floor) {
      store.SetInt("Floor_Level_Map" + id + "_" + std::to_string(floor), 25);
    }
    for (int pole = 1; pole <= 8; ++pole) {
      for (int slot = 1; slot <= 3; ++slot) {
        store.SetInt("Animal_Key_" + id + "_" + std::to_string(pole) + "_" + std::to_string(slot),
                     1 + (pole + slot) % 9);
      }
    }
  }
  store.SetInt("TutorialID", 4);
}

void PlayerActs(long long frame) {
  if (frame % kFramesPerSecond == 0) {
    Send::SendMsg(SendType::PointerDown, MsgArgs::Empty());
  }
  if (frame % (60 * kFramesPerSecond) == 0) {
    Send::SendMsg(SendType::OpenBoost, MsgArgs::Empty());
    Send::SendMsg(SendType::OpenIncomeBoost, MsgArgs::Empty());
    Send::SendMsg(SendType::HideFlyReward, MsgArgs::Empty());
    MapMgr::Instance().SetShowTipGold(false);
  }
}

void EconomyFrame() {
  engine::Time::Advance(kFrame);
  BoostMgr::Instance().Update();
  MapMgr::Instance().Update();
}

void RunFullMaps(benchmark::State& state, const std::string& gold) {
  const engine::EngineContext run; // the economy's own run: its managers end with it
  std::unique_ptr<engine::PrefStore> store = engine::PrefStore::InMemory();
  engine::PrefStore::SetCurrent(store.get());
  FillStore(*store, gold);
  CurrencyMgr::Instance().Init();
  BoostMgr::Instance().Init();
  MapMgr::Instance().Init();
  TutorialMgr::Instance().Init();

  // Warm-up: every product in the pools, every key written once, every listener list made.
  long long frame = 0;
  for (; frame < 120 * kFramesPerSecond; ++frame) {
    PlayerActs(frame);
    EconomyFrame();
  }

  GoldCounter payouts;
  const support::CountAllocations counter;
  long quietFrameAllocs = 0;
  for (auto _ : state) {
    const long frameStart = counter.Count();
    const long long payoutsBefore = payouts.count;
    PlayerActs(frame++);
    EconomyFrame();
    if (payouts.count == payoutsBefore) {
      quietFrameAllocs += counter.Count() - frameStart;
    }
  }
  const double frames = static_cast<double>(state.iterations());
  const double allocations = static_cast<double>(counter.Count());
  state.counters["allocs_per_frame"] = allocations / frames;
  state.counters["payouts_per_frame"] = static_cast<double>(payouts.count) / frames;
  state.counters["allocs_per_payout"] = payouts.count > 0 ? allocations / static_cast<double>(payouts.count) : 0.0;
  state.counters["quiet_frame_allocs"] = static_cast<double>(quietFrameAllocs);
}

void BM_EconomyFrame_FullMaps(benchmark::State& state) { RunFullMaps(state, "159.939998626709"); }
BENCHMARK(BM_EconomyFrame_FullMaps);

} // namespace
} // namespace game

MILLSTONE_BENCHMARK_MAIN();
