// What tweens and animators cost per frame, and whether a steady frame allocates: 500 running tweens
// that restart themselves when they complete (so records are reused and callbacks stored every frame),
// 200 animated units switching states on triggers, and both together through the frame loop with a few
// particle emitters and trails. Heap allocations are counted by replacing the global operator new in
// this program; the allocs_per_frame counter should read 0.
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/anim/TweenManager.h"
#include "engine/core/Frame.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "support/AllocationCounter.h"
#include "support/BenchmarkMain.h"

namespace {

constexpr int kTweens = 500;
constexpr int kUnits = 200;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 1800; // 30 s of game time: every record has been through every kind

// A fade target with an alpha, standing in for a CanvasGroup.
class Fader : public engine::Component {
public:
  [[nodiscard]] float Alpha() const { return m_alpha; }
  void SetAlpha(float alpha) { m_alpha = alpha; }

private:
  float m_alpha = 1;
};

// 500 objects, each always running one tween of one of six kinds; a completed tween starts the next.
class TweenLoad {
public:
  // Start(i) reads m_objects[i] and m_faders[i], so both vectors must have their entry before it
  // is called. The members declared below, m_path and m_restarts included, are already initialised
  // when this body runs.
  TweenLoad(engine::Scene& scene, engine::TweenManager& manager) : m_manager(manager) {
    manager.Reserve(kTweens + 128);
    manager.ReservePaths(kTweens / 2);
    for (int i = 0; i < kTweens; ++i) {
      engine::GameObject& object = scene.CreateGameObject("tweened");
      m_objects.push_back(&object.transform());
      m_faders.push_back(&object.AddComponent<Fader>());
      Start(i);
    }
  }

  // Runs once per object from the constructor, then again from each completion callback, so an
  // object goes straight from one tween to the next.
  void Start(int i) {
    engine::Transform& t = *m_objects[static_cast<size_t>(i)];
    // Seven durations from 0.5 s to 2 s in steps of 0.25 s, so completions spread over many frames
    // instead of falling together. For i = 10, 10 % 7 = 3 gives 1.25 s.
    const float duration = 0.5f + static_cast<float>(i % 7) * 0.25f;
    // Each counter is shared by the seven or eight objects with the same i % 64, so an object's
    // next kind also depends on how often its neighbours restarted. During construction object 0
    // takes counter value 0 and kind 0; object 64 then finds 1 in the same slot and gets (64 + 1)
    // % 6 = 5, a path.
    const int kind = (i + m_restarts[static_cast<size_t>(i) % m_restarts.size()]++) % 6;
    engine::Tween tween;
    switch (kind) {
    case 0: tween = m_manager.Move(t, {static_cast<float>(i % 10), 1, 0}, duration); break;
    case 1: tween = m_manager.LocalRotate(t, {0, static_cast<float>(i % 360), 0}, duration); break;
    case 2: tween = m_manager.Scale(t, {1.5f, 1.5f, 1.5f}, duration); break;
    case 3: tween = m_manager.Fade(*m_faders[static_cast<size_t>(i)], (i % 2) ? 0.0f : 1.0f, duration); break;
    case 4: tween = m_manager.LocalRotateBy(t, {0, 720, 0}, duration).SetEase(engine::Ease::InQuad); break;
    default: {
      engine::PathOptions options;
      options.type = engine::PathType::CatmullRom;
      options.faceAlongPath = true;
      tween = m_manager.Path(t, m_path, duration, options).SetEase(engine::Ease::Linear);
      break;
    }
    }
    // Every fifth object (100 of the 500) passes true to SetUpdate. The callback holds a raw
    // pointer to this load, so the load must stay at its address until its tweens are gone.
    tween.SetUpdate(i % 5 == 0).OnComplete(Restart{this, i});
  }

private:
  // Small callable of a pointer and an index; calling it creates the next tween from within the
  // completion callback of the last.
  struct Restart {
    TweenLoad* load;
    int index;
    void operator()() const { load->Start(index); }
  };

  engine::TweenManager& m_manager;
  std::vector<engine::Transform*> m_objects;
  std::vector<Fader*> m_faders;
  std::vector<int> m_restarts = std::vector<int>(64, 0);
  const glm::vec3 m_path[3] = {{0, 0, 0}, {2, 1, 3}, {5, 0, 5}};
};

std::shared_ptr<const engine::AnimatorController> UnitController() {
  using namespace engine;
  // Three keys that go out to b at half time and back to a, so a looping clip ends in the pose it
  // starts from. A length of 0.6 gives keys at 0, 0.3 and 0.6.
  auto keys = [](glm::vec3 a, glm::vec3 b, float length) {
    return std::vector<AnimKey>{{0, a}, {length / 2, b}, {length, a}};
  };
  // One amount scales the whole clip: 0.3 lifts the body by 0.3 and turns the arms by 18 and -18
  // about x. The track paths spell out the child names UnitLoad creates, so rename them together.
  auto clip = [&](float length, bool loop, float amount) {
    AnimClip c;
    c.length = length;
    c.loop = loop;
    c.tracks.push_back({"Body", AnimProperty::LocalPosition, keys({0, 0, 0}, {0, amount, 0}, length)});
    c.tracks.push_back({"Body/ArmL", AnimProperty::LocalRotation, keys({0, 0, 0}, {amount * 60, 0, 0}, length)});
    c.tracks.push_back({"Body/ArmR", AnimProperty::LocalRotation, keys({0, 0, 0}, {-amount * 60, 0, 0}, length)});
    return c;
  };
  AnimatorControllerDesc desc;
  desc.AddTrigger("Idle").AddTrigger("Push").AddTrigger("Victory").AddBool("IsCarry");
  desc.AddState("Idle", clip(1.0f, true, 0.1f));
  desc.AddState("Push", clip(0.6f, true, 0.3f));
  desc.AddState("Victory", clip(0.8f, false, 1.0f));
  desc.AddState("Carry", clip(0.7f, true, 0.2f));
  desc.AddTransition("", "Idle", {{"Idle", AnimConditionKind::Trigger}});
  desc.AddTransition("", "Push", {{"Push", AnimConditionKind::Trigger}});
  desc.AddTransition("", "Victory", {{"Victory", AnimConditionKind::Trigger}});
  desc.AddTransition("Victory", "Idle", {}, true, 1.0f);
  // This and the next transition test the same bool in opposite senses, so a unit moves between
  // Idle and Carry as Poke changes IsCarry.
  desc.AddTransition("Idle", "Carry", {{"IsCarry", AnimConditionKind::IsTrue}});
  desc.AddTransition("Carry", "Idle", {{"IsCarry", AnimConditionKind::IsFalse}});
  return AnimatorController::Create(std::move(desc), "bench");
}

// 200 units (a body with two arms) on one shared controller; every frame a few of them get a trigger
// or a bool, as workers and porters do when their state changes.
class UnitLoad {
public:
  explicit UnitLoad(engine::Scene& scene) {
    auto controller = UnitController();
    for (int i = 0; i < kUnits; ++i) {
      engine::GameObject& unit = scene.CreateGameObject("Lv");
      engine::Transform& body = scene.CreateGameObject("Body", &unit.transform()).transform();
      scene.CreateGameObject("ArmL", &body);
      scene.CreateGameObject("ArmR", &body);
      auto& animator = unit.AddComponent<engine::Animator>();
      animator.SetController(controller);
      m_animators.push_back(&animator);
    }
  }

  // Touches five different units per frame, since the offsets 0, 41, 82, 123 and 164 are distinct
  // modulo 200. As 7 and 200 share no factor, each k reaches all units in 200 frames. The frame
  // must not be negative, or the index would wrap to a huge value.
  void Poke(std::int64_t frame) {
    static constexpr const char* kTriggers[] = {"Push", "Victory", "Idle"};
    for (int k = 0; k < 5; ++k) {
      const auto i = static_cast<size_t>((frame * 7 + k * 41) % kUnits);
      if (k == 4) {
        // True for frames 0 to 29, false for 30 to 59, and so on. A unit comes up here every 200
        // frames and may get the same value again: unit 164 gets true at frames 0 and 200, then
        // false at 400.
        m_animators[i]->SetBool("IsCarry", (frame / 30) % 2 == 0);
      } else {
        m_animators[i]->SetTrigger(kTriggers[(frame + k) % 3]);
      }
    }
  }

private:
  std::vector<engine::Animator*> m_animators;
};

// Call it before any teardown, so that only the measured frames are counted.
void ReportAllocations(benchmark::State& state, const support::CountAllocations& allocations, std::int64_t frames) {
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.Count()) / static_cast<double>(frames);
}

void BM_Tweens500(benchmark::State& state) {
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  engine::TweenManager manager;
  TweenLoad load(scene, manager);
  // The longest tween lasts 2 s, so even the slowest object restarts about 15 times before
  // counting starts.
  for (int i = 0; i < kWarmFrames; ++i) {
    manager.Advance(kFrame, kFrame);
  }
  const support::CountAllocations allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    manager.Advance(kFrame, kFrame);
    ++frames;
  }
  ReportAllocations(state, allocations, frames);
  state.SetItemsProcessed(state.iterations() * kTweens);
  // The tweens refer to the scene's objects and to load, so they are dropped while both still
  // exist.
  manager.Clear();
  scene.Clear();
  engine::Scene::SetActive(nullptr);
}
BENCHMARK(BM_Tweens500);

void BM_Animators200(benchmark::State& state) {
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  UnitLoad units(scene);
  // Carries on from the warm-up into the measured loop, so the pattern of pokes continues
  // unbroken; frames counts the measured part alone.
  std::int64_t frame = 0;
  for (; frame < kWarmFrames; ++frame) {
    units.Poke(frame);
    // AdvanceAll takes no time step, so the shared clock has to move first.
    engine::Time::Advance(kFrame);
    engine::Animator::AdvanceAll();
  }
  const support::CountAllocations allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    units.Poke(frame++);
    engine::Time::Advance(kFrame);
    engine::Animator::AdvanceAll();
    ++frames;
  }
  ReportAllocations(state, allocations, frames);
  state.SetItemsProcessed(state.iterations() * kUnits);
  scene.Clear();
  engine::Scene::SetActive(nullptr);
  engine::Time::Reset();
}
BENCHMARK(BM_Animators200);

// Everything through the frame loop: the tween phase (default manager), then animators, particles
// and trails, as the hosts wire them.
void BM_AnimationFrame(benchmark::State& state) {
  // The benchmark library may call this function several times with different iteration counts;
  // resetting the clock and the seed gives each call the same start.
  engine::Time::Reset();
  engine::Random::Seed(1);
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  engine::FrameLoop loop(scene);
  loop.AddSystem(engine::FramePhase::Tweens, &engine::TweenManager::AdvanceAll);
  loop.AddSystem(engine::FramePhase::Animation, &engine::Animator::AdvanceAll);
  loop.AddSystem(engine::FramePhase::Animation, &engine::ParticleSystem::AdvanceAll);
  loop.AddSystem(engine::FramePhase::Animation, &engine::Trail::AdvanceAll);
  // Uses the default manager rather than a local one, because the loop's tween phase drives tweens
  // through the static AdvanceAll.
  TweenLoad tweens(scene, engine::TweenManager::Default());
  UnitLoad units(scene);
  for (int i = 0; i < 8; ++i) {
    engine::GameObject& fx = scene.CreateGameObject("Fx_smoke");
    auto& system = fx.AddComponent<engine::ParticleSystem>();
    system.settings.looping = true;
    system.settings.rate = 30;
    system.Play();
    scene.CreateGameObject("Trail").AddComponent<engine::Trail>();
  }
  std::int64_t frame = 0;
  for (; frame < kWarmFrames; ++frame) {
    units.Poke(frame);
    loop.RunFrame(kFrame);
  }
  const support::CountAllocations allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    units.Poke(frame++);
    loop.RunFrame(kFrame);
    ++frames;
  }
  ReportAllocations(state, allocations, frames);
  // The default manager outlives this function, so callbacks left in it would point to the
  // destroyed tweens object.
  engine::TweenManager::Default().Clear();
  scene.Clear();
  engine::Scene::SetActive(nullptr);
  engine::Time::Reset();
}
BENCHMARK(BM_AnimationFrame);

} // namespace

MILLSTONE_BENCHMARK_MAIN();
