// The SDK bundle's own singleton bases. The bundle is a library of its own that does not name the game's
// classes, so it carries these copies; they behave exactly as the game's (game/frame/Singleton.h,
// game/frame/SingletonComponent.h) — lazy creation in the run's game context, a component found in the scene
// or made on an object named after its class, a second component destroyed with "has instance destory "
// and the class name — because they are built on them. Only the bundle's classes use them; the game's
// classes never do.
#pragma once

#include "game/frame/Singleton.h"
#include "game/frame/SingletonComponent.h"

namespace game::bundles {

class ISingleton {};

template <class T> class Singleton : public ISingleton, public game::Singleton<T> {
protected:
  Singleton() = default;
  ~Singleton() = default;
};

template <class T> class SingletonComponent : public game::SingletonComponent<T> {};

} // namespace game::bundles
