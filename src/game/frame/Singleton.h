// Singleton: the base of every plain manager (ToolMgr, RefDataMgr, MapMgr, ...).
//
// `T::Instance()` returns the run's one `T` (GameContext), created on first use with its argument-less
// constructor. Constructors only set field defaults; a manager's real set-up is its Init(), which Launch calls in
// the game's start-up order. The instance lives until the run's game context is cleared (the end of the run, or
// a test's restart), newest manager first. There is no lock: a run is used by its own thread only.
//
// Scene-component singletons (CoDelegator, Launch, SoundMgr) have their own base; this one is for plain objects.
#pragma once

#include "game/frame/GameContext.h"

namespace game {

// Common base of all plain singletons; it holds nothing.
class ISingleton {};

template <class T> class Singleton : public ISingleton {
public:
  static T& Instance() {
    // Made and destroyed here, where T's constructor and destructor are visible to its Singleton base.
    return GameContext::Instance<T>([] { return new T(); }, [](void* instance) { delete static_cast<T*>(instance); });
  }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

protected:
  Singleton() = default;
  ~Singleton() = default;
};

} // namespace game
