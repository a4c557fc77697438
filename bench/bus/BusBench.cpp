// The bus's cost per send: one message with three values (int, text, object) to ten listeners, the shape of
// ProductMoveComplete, and the same with scene-object receivers, whose life the bus checks before each call.
// Heap allocations are counted by millstone_allocation_counter's global operator new; the counter "allocs_per_send"
// must stay 0.
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "game/frame/Send.h"
#include "support/AllocationCounter.h"
#include "support/BenchmarkMain.h"

namespace game {
namespace {

class BenchBus : public BaseSend<SendType, BenchBus> {
public:
  BenchBus() = default;
  static std::string_view MsgTypeName(SendType _type) { return SendTypeName(_type); }
};

struct Product {
  int floorId = 2;
};

// Reads all three values, as a real listener of ProductMoveComplete would.
struct Listener {
  std::int64_t sum = 0;
  void OnProductMoveComplete(const MsgArgs& _objs) {
    sum += _objs.Get<std::int32_t>(0) + static_cast<std::int64_t>(_objs.Get<std::string_view>(1).size()) +
           _objs.Get<Product*>(2)->floorId;
  }
};

class ListenerComponent : public engine::Component {
public:
  std::int64_t sum = 0;
  void OnProductMoveComplete(const MsgArgs& _objs) {
    sum += _objs.Get<std::int32_t>(0) + static_cast<std::int64_t>(_objs.Get<std::string_view>(1).size()) +
           _objs.Get<Product*>(2)->floorId;
  }
};

void RunSends(benchmark::State& state, BenchBus& bus) {
  Product product;
  const std::string sid = "ore_1_3";
  const support::CountAllocations allocations;
  for (auto _ : state) {
    bus.BaseSendMsg(SendType::ProductMoveComplete, {3, sid, &product});
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_send"] =
      benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
  state.counters["listeners"] = static_cast<double>(bus.ListenerCount(SendType::ProductMoveComplete));
}

void BM_SendThreeValuesToTenListeners(benchmark::State& state) {
  BenchBus bus;
  std::vector<Listener> listeners(10);
  for (Listener& listener : listeners) {
    bus.BaseRegisterMsg(SendType::ProductMoveComplete, {&listener, &Listener::OnProductMoveComplete});
  }
  RunSends(state, bus);
  benchmark::DoNotOptimize(listeners.front().sum);
}
BENCHMARK(BM_SendThreeValuesToTenListeners);

void BM_SendThreeValuesToTenSceneComponents(benchmark::State& state) {
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  BenchBus bus;
  std::vector<ListenerComponent*> listeners;
  for (int i = 0; i < 10; ++i) {
    auto& component = scene.CreateGameObject("listener").AddComponent<ListenerComponent>();
    bus.BaseRegisterMsg(SendType::ProductMoveComplete, {&component, &ListenerComponent::OnProductMoveComplete});
    listeners.push_back(&component);
  }
  RunSends(state, bus);
  benchmark::DoNotOptimize(listeners.front()->sum);
  engine::Scene::SetActive(nullptr);
}
BENCHMARK(BM_SendThreeValuesToTenSceneComponents);

} // namespace
} // namespace game

MILLSTONE_BENCHMARK_MAIN();
