// FrameLoop: the one order in which a frame runs, in both hosts.
//
//   1. PlatformEvents   input, focus, pause and quit from the host (and the input script)
//   2. TriggerContacts  trigger contacts that started since the last frame (physics)
//   3. Updates          Start for new components, then Update in creation order (Scene::RunUpdates);
//                       a game's own managers tick here, from a component's Update
//   4. Routines         routines whose wait is over resume (RoutineHost::ResumeAllHosts)
//   5. Tweens           tweens advance
//   6. Animation        animators and particles advance
//   7. Navigation       nav agents move
//   8. Destroys         deferred destroys, then a pending scene load (Scene::ProcessDestroys)
//   9. Render           the window host draws (nothing in the headless host)
//
// Phases 3, 4 and 8 are built in. The host plugs each engine module into its phase with AddSystem;
// systems of one phase run in the order they were added. Time::Advance runs before phase 1.
#pragma once

#include <array>
#include <functional>
#include <vector>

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

  [[nodiscard]] Scene& scene() const { return m_scene; }

private:
  Scene& m_scene;
  std::array<std::vector<System>, static_cast<size_t>(FramePhase::Count)> m_systems;
};

} // namespace engine
