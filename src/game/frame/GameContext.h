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

#include <cstdint>

#include "engine/core/EngineContext.h"
#include "engine/core/RunSlots.h"

namespace game {

class GameContext {
public:
  // The game context of the calling thread's run.
  static GameContext& Current() { return engine::EngineContext::Current().Module<GameContext>(); }

  // The calling thread's run's one T, made with make() (returning a new T) on first use and destroyed with
  // destroy. Managers are asked for on every hot path, so each thread remembers the last T it returned for
  // as long as the run's generation stays the same (Clear and the end of the run renew it).
  template <class T, class Make> static T& Instance(Make&& make, engine::RunSlots::Deleter destroy) {
    const engine::RunMemo<GameContext, T>& memo = engine::RunMemo<GameContext, T>::current;
    if (memo.generation == engine::EngineContext::Current().Generation()) [[likely]] {
      return *memo.object;
    }
    return Remember<T>(static_cast<Make&&>(make), destroy);
  }
  template <class T> static T& Instance() {
    return Instance<T>([] { return new T(); }, [](void* instance) { delete static_cast<T*>(instance); });
  }
  GameContext() = default;
  ~GameContext() { Clear(); }
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  // Destroys every manager, newest first; the next Instance() makes a new one (a restart of the game).
  void Clear() {
    // Every memo is forgotten before (a destructor may ask for another manager) and after (one asked for
    // during the clear was made and destroyed in it).
    engine::EngineContext::Current().NewGeneration();
    m_managers.Clear();
    engine::EngineContext::Current().NewGeneration();
  }

private:
  // Out of line, so the hot path of Instance stays a compare and a load.
  template <class T, class Make> [[gnu::noinline]] static T& Remember(Make&& make, engine::RunSlots::Deleter destroy) {
    T& instance = Current().m_managers.Get<T>(engine::SlotOf<T>(), static_cast<Make&&>(make), destroy);
    engine::RunMemo<GameContext, T>::current = {&instance, engine::EngineContext::Current().Generation()};
    return instance;
  }

  engine::RunSlots m_managers;
};

} // namespace game
