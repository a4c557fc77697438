// What a frame of the scene costs: Update on 1,000 components through the scene's walk, next to a plain
// loop of virtual calls over the same component objects doing the same work (target: at most 3x the
// plain loop); the whole frame loop; and the heap allocations of a steady frame (target: 0).
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Frame.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "support/AllocationCounter.h"
#include "support/BenchmarkMain.h"

namespace {

constexpr int kObjects = 1000;

struct Work {
  float value = 0;
  void Step() { value = value * 0.999f + 1.0f; }
};

class Spinner : public engine::Component {
public:
  Work work;
  // The same work behind a plain virtual call, for the baseline. Kept out of line so the compiler cannot
  // turn the baseline's virtual calls into inlined code, which the scene's calls can never be.
  [[gnu::noinline]] virtual void PlainUpdate() { work.Step(); }

protected:
  [[gnu::noinline]] void Update() override { work.Step(); }
};

// The baseline: the same 1,000 component objects, one virtual call each, no scene walk.
void BM_PlainVirtualLoop(benchmark::State& state) {
  engine::Scene scene;
  std::vector<Spinner*> spinners;
  for (int i = 0; i < kObjects; ++i) {
    spinners.push_back(&scene.CreateGameObject("spinner").AddComponent<Spinner>());
  }
  for (auto _ : state) {
    for (Spinner* spinner : spinners) {
      spinner->PlainUpdate();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainVirtualLoop);

// The whole frame: every phase, 1,000 components, 100 of them also waiting in a routine.
void BM_SceneFrame(benchmark::State& state) {
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  engine::FrameLoop loop(scene);
  std::vector<Spinner*> spinners;
  for (int i = 0; i < kObjects; ++i) {
    spinners.push_back(&scene.CreateGameObject("spinner").AddComponent<Spinner>());
  }
  auto idle = []() -> engine::Routine {
    for (;;) {
      co_await engine::WaitForSeconds(0.5f);
    }
  };
  for (int i = 0; i < kObjects; i += 10) {
    spinners[static_cast<size_t>(i)]->Routines().Start(idle());
  }
  for (int warm = 0; warm < 120; ++warm) {
    loop.RunFrame(1.0f / 60.0f);
  }
  const support::CountAllocations counter;
  std::int64_t frames = 0;
  for (auto _ : state) {
    loop.RunFrame(1.0f / 60.0f);
    ++frames;
  }
  const auto allocations = counter.Count();
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.SetItemsProcessed(state.iterations() * kObjects);
  scene.Clear();
  engine::Scene::SetActive(nullptr);
}
BENCHMARK(BM_SceneFrame);

// Only the update walk, for the like-for-like ratio with the plain loop.
void BM_SceneUpdatesOnly(benchmark::State& state) {
  engine::Scene scene;
  for (int i = 0; i < kObjects; ++i) {
    scene.CreateGameObject("spinner").AddComponent<Spinner>();
  }
  scene.RunUpdates(); // starts
  for (auto _ : state) {
    scene.RunUpdates();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SceneUpdatesOnly);

} // namespace

MILLSTONE_BENCHMARK_MAIN();
