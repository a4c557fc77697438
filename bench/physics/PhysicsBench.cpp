// What one TriggerContacts pass costs with 300 moving colliders, and whether a steady pass allocates: 20
// millstones 10 units apart, each with an income line (a thin trigger box) and 15 workers on turning arms
// at different radii and speeds, so lines are crossed every few frames. Once with only the lines as
// triggers (as the mine has them), once with every worker a trigger too (every nearby pair goes to the
// narrow phase). Heap allocations are counted by replacing the global operator new in this program; the
// allocs_per_frame counter should read 0.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerDispatch.h"
#include "support/AllocationCounter.h"
#include "support/BenchmarkMain.h"

namespace {

constexpr int kMills = 20;
constexpr int kWorkersPerMill = 15; // 300 workers
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 600;

// Counts the enters it hears, so the benchmark shows contacts really start.
class Counter : public engine::Component {
public:
  explicit Counter(std::int64_t& enters) : m_enters(&enters) {}

protected:
  void OnTriggerEnter(engine::Collider& /*other*/) override { ++*m_enters; }

private:
  std::int64_t* m_enters; // the mine's count
};

class Mine {
public:
  Mine(engine::Scene& scene, bool workersAreTriggers) {
    for (int m = 0; m < kMills; ++m) {
      const glm::vec3 hub(static_cast<float>(m % 5) * 10, 0, static_cast<float>(m / 5) * 10);
      engine::GameObject& line = scene.CreateGameObject("IncomeLine");
      line.SetTag("Income");
      line.transform().SetPosition(hub + glm::vec3(2.5f, 0, 0));
      auto& box = line.AddComponent<engine::BoxCollider>();
      box.size = {5, 1, 0.05f};
      box.isTrigger = true;
      for (int w = 0; w < kWorkersPerMill; ++w) {
        engine::GameObject& arm = scene.CreateGameObject("Arm");
        arm.transform().SetPosition(hub);
        engine::GameObject& worker = scene.CreateGameObject("Worker", &arm.transform());
        worker.transform().SetLocalPosition({1.2f + 0.25f * static_cast<float>(w), 0, 0});
        if (w % 3 == 0) {
          auto& capsule = worker.AddComponent<engine::CapsuleCollider>();
          capsule.radius = 0.2f;
          capsule.height = 0.8f;
          capsule.isTrigger = workersAreTriggers;
        } else {
          auto& sphere = worker.AddComponent<engine::SphereCollider>();
          sphere.radius = 0.25f;
          sphere.isTrigger = workersAreTriggers;
        }
        worker.AddComponent<Counter>(enters);
        m_arms.push_back({&arm.transform(), static_cast<float>(w) * 24, 90 + 13 * static_cast<float>(w % 7)});
      }
    }
  }

  std::int64_t enters = 0;

  void Turn(float dt) {
    for (Arm& arm : m_arms) {
      arm.angle = std::fmod(arm.angle + arm.speed * dt, 360.0f);
      arm.transform->SetLocalEulerAngles({0, arm.angle, 0});
    }
  }

private:
  struct Arm {
    engine::Transform* transform;
    float angle;
    float speed; // degrees per second
  };
  std::vector<Arm> m_arms;
};

void RunMine(benchmark::State& state, bool workersAreTriggers) {
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  Mine mine(scene, workersAreTriggers);
  for (int i = 0; i < kWarmFrames; ++i) {
    mine.Turn(kFrame);
    engine::TriggerDispatch::FindContacts(scene);
  }
  mine.enters = 0;
  const support::CountAllocations allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    mine.Turn(kFrame); // the arms' own cost: BM_TurnArmsOnly
    engine::TriggerDispatch::FindContacts(scene);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.Count()) / static_cast<double>(frames);
  state.counters["enters_per_frame"] = static_cast<double>(mine.enters) / static_cast<double>(frames);
  state.counters["colliders"] = engine::TriggerDispatch::LiveCount();
  scene.Clear();
  engine::Scene::SetActive(nullptr);
}

void BM_TriggerContacts300(benchmark::State& state) { RunMine(state, false); }
BENCHMARK(BM_TriggerContacts300);

void BM_TriggerContacts300AllTriggers(benchmark::State& state) { RunMine(state, true); }
BENCHMARK(BM_TriggerContacts300AllTriggers);

// The arms alone, to subtract from the two above.
void BM_TurnArmsOnly(benchmark::State& state) {
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  Mine mine(scene, false);
  for (auto _ : state) {
    mine.Turn(kFrame);
  }
  scene.Clear();
  engine::Scene::SetActive(nullptr);
}
BENCHMARK(BM_TurnArmsOnly);

} // namespace

MILLSTONE_BENCHMARK_MAIN();
