// FrameLoop: the one order in which a frame runs, in both hosts. This table is the one place that lists it.
//
//   phase               what runs                                              who registers it
//   1. PlatformEvents   input, focus, pause and quit from the host and the     Runtime, then the UI's
//                       input script; then the UI's pointer events             EventSystem::RegisterFrameSystems
//   2. TriggerContacts  trigger contacts that started since the last frame     TriggerDispatch::RegisterFrameSystems
//   3. Updates          Start for new components, then Update in creation      built in (Scene::RunUpdates)
//                       order; a game's managers tick here
//   4. Routines         routines whose wait is over resume                     built in (RoutineHost)
//   5. Tweens           tweens advance                                         TweenManager::RegisterFrameSystems
//   6. Animation        animators, particles and trails advance                Animator, ParticleSystem, Trail
//   7. Navigation       nav agents move, after the updates have set this       NavMeshSystem::RegisterFrameSystems
//                       frame's destinations and speeds; before destroys
//   8. Destroys         deferred destroys, then a pending scene load           built in (Scene::ProcessDestroys)
//   9. Render           the window host draws (nothing in the headless host)   WindowHost
//
// Each engine module puts its own step into its phase (its RegisterFrameSystems, which calls AddSystem);
// systems of one phase run in the order they were added. Time::Advance runs before phase 1.
//
// FramesDrawn: whether anybody sees this run's frames. A run without a window (HostOptions::headless: the
// headless host, the balance simulator) says no; work that only changes how the scene looks (an animator's
// pose, a badge turned to the camera) is then skipped, while everything the game's logic reads runs as in
// the window.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/EngineContext.h"

namespace engine {

class Scene;

enum class FramePhase {
  PlatformEvents,
  TriggerContacts,
  Updates,
  Routines,
  Tweens,
  Animation,
  Navigation,
  Destroys,
  Render,
  Count
};

class FrameLoop {
public:
  using System = std::function<void()>;

  explicit FrameLoop(Scene& scene) : m_scene(scene) {}

  // Runs `step` every frame in `phase`, after the systems already added to that phase.
  void AddSystem(FramePhase phase, System step);

  // One whole frame. unscaledDeltaTime in seconds (the host's frame time).
  void RunFrame(float unscaledDeltaTime);
  // A frame while something outside the game covers it (a full-screen advert): the clock advances with the
  // game's time standing still (scaled time 0), and only PlatformEvents and Render run; no component, routine,
  // tween, animator or agent moves.
  void RunCoveredFrame(float unscaledDeltaTime);

  [[nodiscard]] Scene& scene() const { return m_scene; }

  // Per run; true until the host says otherwise.
  [[nodiscard]] static bool FramesDrawn() { return *s_framesDrawn; }
  static void SetFramesDrawn(bool drawn) { *s_framesDrawn = drawn; }

private:
  static inline RunLocal<bool> s_framesDrawn{true};

  Scene& m_scene;
  std::array<std::vector<System>, static_cast<size_t>(FramePhase::Count)> m_systems;
};

} // namespace engine
