/*
 * Runs a frame's phases in enum order over lists of registered steps. The clock advances first, so
 * the steps see the new frame's time. Within a phase, built-in scene or routine work comes before
 * the added systems.
 */
#include "engine/core/Frame.h"

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

void FrameLoop::AddSystem(FramePhase phase, System step) {
  m_systems[static_cast<size_t>(phase)].push_back(std::move(step));
}

void FrameLoop::RunFrame(float unscaledDeltaTime) {
  Time::Advance(unscaledDeltaTime);
  for (size_t phase = 0; phase < m_systems.size(); ++phase) {
    switch (static_cast<FramePhase>(phase)) {
    case FramePhase::Updates: m_scene.RunUpdates(); break;
    case FramePhase::Routines: {
      Scene::WalkScope walk(m_scene);
      RoutineHost::ResumeAllHosts();
      break;
    }
    case FramePhase::Destroys: m_scene.ProcessDestroys(); break;
    default: break;
    }
    // A system must not add to the phase being run: push_back may reallocate the vector walked
    // here.
    for (const System& system : m_systems[phase]) {
      system();
    }
  }
}

void FrameLoop::RunCoveredFrame(float unscaledDeltaTime) {
  const float timeScale = Time::TimeScale();
  // Zero holds only for the Advance call; the game's own scale is back before the systems below
  // run.
  Time::SetTimeScale(0);
  Time::Advance(unscaledDeltaTime);
  Time::SetTimeScale(timeScale);
  for (FramePhase phase : {FramePhase::PlatformEvents, FramePhase::Render}) {
    for (const System& system : m_systems[static_cast<size_t>(phase)]) {
      system();
    }
  }
}

} // namespace engine
