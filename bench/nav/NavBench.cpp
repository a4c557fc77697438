// What the navigation costs the game: building the mesh of a 40 x 40 m scene (about 5,000 triangles: a
// floor of 2 x 2 m slabs, some raised, and crates standing on it), and one crowd step of five agents
// walking between corners of it, each sent on as it arrives. Heap allocations of a steady crowd step are
// counted twice: our global operator new (support/AllocationCounter.h) and Detour's own allocator hook
// (dtAllocSetCustom); both allocs_per_frame counters should read 0.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourAlloc.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "support/AllocationCounter.h"
#include "support/BenchmarkMain.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSlabs = 20; // per side, 2 m each
constexpr int kAgents = 5;

std::atomic<std::int64_t> g_detourAllocations{0};
void* CountingAlloc(size_t size, dtAllocHint /*hint*/) {
  g_detourAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountingFree(void* pointer) { std::free(pointer); }

void Marked(engine::Scene& scene, glm::vec3 center, glm::vec3 size) {
  engine::GameObject& object = scene.CreateGameObject("Slab");
  object.transform().SetPosition(center);
  engine::PrimitiveDesc desc;
  desc.size = size;
  object.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(desc), nullptr);
  object.AddComponent<engine::NavMeshSourceTag>();
}

// 400 slabs (every seventh a step higher) and 20 crates: 420 boxes of 12 triangles.
void BuildScene(engine::Scene& scene) {
  engine::NavMeshSourceTag::SetGeometryReader(&engine::MeshRenderer::AppendWorldTriangles);
  for (int x = 0; x < kSlabs; ++x) {
    for (int z = 0; z < kSlabs; ++z) {
      const float raised = (x * kSlabs + z) % 7 == 0 ? 0.2f : 0.0f;
      Marked(scene, {-19.0f + 2.0f * x, -0.5f + raised, -19.0f + 2.0f * z}, {2, 1, 2});
    }
  }
  for (int i = 0; i < 20; ++i) {
    Marked(scene, {-15.0f + 1.5f * i, 0.5f, (i % 2 == 0 ? 6.0f : -6.0f)}, {0.8f, 1, 0.8f});
  }
}

const engine::NavBounds kBox{{0, 0, 0}, {200, 20, 200}};

void BM_BuildMesh40x40(benchmark::State& state) {
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  BuildScene(scene);
  std::vector<engine::NavBuildSource> sources;
  engine::NavMeshData mesh;
  std::int64_t triangles = 0;
  for (auto _ : state) {
    engine::NavMeshSourceTag::CollectSources(sources);
    benchmark::DoNotOptimize(mesh.Rebuild(engine::NavMeshSystem::BuildSettings(0), sources, kBox));
  }
  for (const engine::NavBuildSource& source : sources) {
    triangles += static_cast<std::int64_t>(source.indices.size() / 3);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["polygons"] = mesh.PolygonCount();
  scene.Clear();
  engine::Scene::SetActive(nullptr);
}
BENCHMARK(BM_BuildMesh40x40)->Unit(benchmark::kMillisecond);

void BM_CrowdStepFiveAgents(benchmark::State& state) {
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  BuildScene(scene);
  std::vector<engine::NavBuildSource> sources;
  engine::NavMeshSourceTag::CollectSources(sources);
  engine::NavMeshData mesh;
  engine::NavMeshInstance instance = engine::NavMeshSystem::Add(mesh);
  if (!mesh.Rebuild(engine::NavMeshSystem::BuildSettings(0), sources, kBox)) {
    state.SkipWithError("the scene gave no mesh");
    return;
  }
  const glm::vec3 corners[] = {{-15, 0, -15}, {15, 0, -15}, {15, 0, 15}, {-15, 0, 15}, {0, 0, 0}};
  std::vector<engine::NavMeshAgent*> agents;
  std::vector<int> legs(kAgents, 0);
  std::int64_t setOffs = 0;
  for (int i = 0; i < kAgents; ++i) {
    engine::GameObject& porter = scene.CreateGameObject("Porter");
    porter.transform().SetPosition(corners[i] + glm::vec3(1, 0, 0));
    auto& agent = porter.AddComponent<engine::NavMeshAgent>();
    agent.speed = 5;
    agent.stoppingDistance = 0.3f;
    agents.push_back(&agent);
  }
  // Each agent walks on to the next corner whenever it arrives: paths are planned in the measured frames too.
  auto step = [&] {
    for (int i = 0; i < kAgents; ++i) {
      engine::NavMeshAgent& agent = *agents[static_cast<size_t>(i)];
      if (!agent.HasDestination() || (!agent.PathPending() && agent.RemainingDistance() <= 0.3f)) {
        legs[static_cast<size_t>(i)] = (legs[static_cast<size_t>(i)] + 1) % 5;
        agent.SetDestination(corners[(i + legs[static_cast<size_t>(i)]) % 5]);
        ++setOffs;
      }
    }
    engine::NavMeshSystem::MoveAgents(kFrame);
  };
  for (int i = 0; i < 600; ++i) {
    step();
  }
  dtAllocSetCustom(&CountingAlloc, &CountingFree);
  g_detourAllocations = 0;
  const support::CountAllocations allocations;
  std::int64_t frames = 0;
  const std::int64_t setOffsBefore = setOffs;
  for (auto _ : state) {
    step();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.Count()) / static_cast<double>(frames);
  state.counters["detour_allocs_per_frame"] =
      static_cast<double>(g_detourAllocations.load()) / static_cast<double>(frames);
  // About frames / 360 per agent (a 30 m leg takes 6 s): the agents really arrive and set off again.
  state.counters["legs_per_1000_frames"] =
      1000.0 * static_cast<double>(setOffs - setOffsBefore) / static_cast<double>(frames);
  dtAllocSetCustom(nullptr, nullptr);
  instance.Remove();
  scene.Clear();
  engine::Scene::SetActive(nullptr);
}
BENCHMARK(BM_CrowdStepFiveAgents);

} // namespace

MILLSTONE_BENCHMARK_MAIN();
