// GameContext: the game's managers of one run.
//
// Every manager (`T::Instance()` of a Singleton or a SingletonComponent) lives in the game context of the
// calling thread's run, so `T::Instance()` reads as a process-wide singleton but resolves per run, and two runs
// on two threads never share a manager. A manager is created on first use; Launch's start-up asks for them in
// the game's one start-up order (Launch.cpp), so that is the order they are built in, and Clear destroys them
// in reverse. The context itself is part of the run's engine context: the game's start-up (the app's
// GameSession, or a test) clears it at the end of the run, after the scene's objects have gone and before the
// engine's modules go.
#pragma once

#include "engine/core/EngineContext.h"
#include "engine/core/RunSlots.h"

namespace game {

class GameContext {
public:
  // The game context of the calling thread's run.
  static GameContext& Current() { return engine::EngineContext::Current().Module<GameContext>(); }

  // The run's one T, made with make() (returning a new T) on first use and destroyed with destroy.
  template <class T, class Make> T& Get(Make&& make, engine::RunSlots::Deleter destroy) {
    return m_managers.Get<T>(engine::SlotOf<T>(), static_cast<Make&&>(make), destroy);
  }
  template <class T> T& Get() { return m_managers.Get<T>(engine::SlotOf<T>()); }
  // The run's T, or null when it has not been made.
  template <class T> [[nodiscard]] T* Find() const { return m_managers.Find<T>(engine::SlotOf<T>()); }

  // Destroys every manager, newest first; the next Instance() makes a new one (a restart of the game).
  void Clear() { m_managers.Clear(); }

private:
  engine::RunSlots m_managers;
};

} // namespace game
