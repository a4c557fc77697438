// The headless frame of a full, living mine: map 1 with three areas, 24 workers of mixed levels pushing,
// every income line lit, five floors open, five porters walking ore to the car, rocks on their way; map 2's
// view built too (shown once, then hidden). One benchmark iteration is one whole frame of the real game
// (Runtime::Frame: input, contacts, updates, routines, tweens, animators, the walking agents, the UI).
// Compare with bench_economy, the economy's step alone with both maps full.
//
// BM_MapNavMeshRebuild: the walkable mesh of the map template built again (start-up and every map switch).
//
// Counters: allocs_per_frame (heap allocations per steady frame, target 0), rocks_on_the_way and
// rocks_in_box (averages over the measured frames, to show the mine was busy).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "app/SaveTool.h"
#include "engine/core/Log.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/Runtime.h"
#include "game/economy/MapInfo.h"
#include "game/economy/MapMgr.h"
#include "game/scene/MapViewMgr.h"
#include "support/AllocationCounter.h"
#include "support/BenchmarkMain.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string FullMine() {
  std::string dump = "TutorialID\tint\t4\nGold\ttext\t1000000\nMap_Level_1\tint\t3\nMap_Level_2\tint\t1\n"
                     "Upgrade_Level_Add_1\tint\t24\nUpgrade_Level_Income_1\tint\t21\nWorker_Number_1\tint\t5\n";
  for (int pole = 1; pole <= 8; ++pole) {
    for (int row = 1; row <= 3; ++row) {
      dump += "Animal_Key_1_" + std::to_string(pole) + "_" + std::to_string(row) + "\tint\t" +
              std::to_string(1 + (pole + row) % 8) + "\n";
    }
  }
  for (int floor = 1; floor <= 5; ++floor) {
    dump += "Floor_Level_Map1_" + std::to_string(floor) + "\tint\t" + std::to_string(5 * floor) + "\n";
  }
  return dump;
}

// One headless run of the game over a store holding `dump` (nothing: a fresh store), in a folder of its own
// that goes with it. Ok() is false (and the benchmark skipped) when it could not start.
class BenchRun {
public:
  BenchRun(benchmark::State& state, const std::string& dump)
      : m_dir(std::filesystem::temp_directory_path() / ("mine-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(m_dir);
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine::HostOptions options;
    options.headless = true;
    options.savePath = (m_dir / "s.db").string();
    options.autosaveSeconds = 0;
    options.ads.fill = 0.0f; // no advert covers the measured frames
    options.dataDir = MILLSTONE_RESOURCES_DIR;
    if (!dump.empty()) {
      std::ofstream(m_dir / "dump.txt") << dump;
      if (millstone::LoadSave(options.savePath, (m_dir / "dump.txt").string()) != 0) {
        state.SkipWithError("cannot set up the store");
        return;
      }
    }
    m_runtime = std::make_unique<engine::Runtime>(options);
    m_session = std::make_unique<millstone::GameSession>(*m_runtime);
    if (!m_session->Start()) {
      state.SkipWithError("the game did not start");
      return;
    }
    m_runtime->Frame(kFrame);
    m_ok = true;
  }
  ~BenchRun() {
    if (m_runtime != nullptr) {
      m_runtime->RequestQuit();
      m_runtime->Frame(kFrame);
    }
    m_session.reset();
    m_runtime.reset();
    std::filesystem::remove_all(m_dir);
  }
  BenchRun(const BenchRun&) = delete;
  BenchRun& operator=(const BenchRun&) = delete;

  [[nodiscard]] bool Ok() const { return m_ok; }
  void Frame() { m_runtime->Frame(kFrame); }

private:
  std::filesystem::path m_dir;
  std::unique_ptr<engine::Runtime> m_runtime;
  std::unique_ptr<millstone::GameSession> m_session;
  bool m_ok = false;
};

void BM_FullMineFrame(benchmark::State& state) {
  BenchRun run(state, FullMine());
  if (!run.Ok()) {
    return;
  }
  game::MapMgr::Instance().ChangeMap(2);
  run.Frame();
  game::MapMgr::Instance().ChangeMap(1);
  for (int i = 0; i < 60 * 60; ++i) { // a minute: porters busy, rocks on their way, cars leaving
    run.Frame();
  }
  const game::MapInfo& map = game::MapMgr::Instance().GetCurMapInfo();
  double onTheWay = 0;
  double inBox = 0;
  long long frames = 0;
  const support::CountAllocations allocations;
  for (auto _ : state) {
    run.Frame();
    onTheWay += map.FlyNumber();
    inBox += map.RockNumber() + map.WaitNumber();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.Count()) / static_cast<double>(frames);
  state.counters["rocks_on_the_way"] = onTheWay / static_cast<double>(frames);
  state.counters["rocks_in_box"] = inBox / static_cast<double>(frames);
}
BENCHMARK(BM_FullMineFrame)->Unit(benchmark::kMicrosecond);

// The porters' walkable mesh rebuilt for the map shown (what every map switch costs once).
void BM_MapNavMeshRebuild(benchmark::State& state) {
  BenchRun run(state, {});
  if (!run.Ok()) {
    return;
  }
  for (auto _ : state) {
    game::MapViewMgr::Instance().UpdateNavMesh();
  }
}
BENCHMARK(BM_MapNavMeshRebuild)->Unit(benchmark::kMillisecond);

} // namespace

MILLSTONE_BENCHMARK_MAIN();
