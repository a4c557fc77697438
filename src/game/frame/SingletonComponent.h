// SingletonComponent: the base of the scene-component managers (CoDelegator, Launch, SoundMgr, AdManager).
//
// `T::Instance()` returns the run's live component of type T: the one found first in the scene, or, when
// there is none, a new one on a new scene object named after the class ("CoDelegator"). The run remembers it
// in its game context (GameContext). A second component of
// the class is destroyed with its scene object as it is created, with the warning "has instance destory "
// and the class name. A class whose own Awake does not call SingletonComponent::Awake skips that check
// (Launch does). A run's thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"
#include "game/frame/GameContext.h"

namespace game {

template <class T> class SingletonComponent : public engine::Component {
public:
  static T& Instance() {
    engine::WeakRef<T>& instance = Known();
    if (!instance) {
      instance = engine::Scene::Active().FindObjectOfType<T>();
    }
    if (!instance) {
      engine::GameObject& holder = engine::GameObject::Create(engine::ShortTypeName<T>());
      instance = &holder.AddComponent<T>();
    }
    return *instance.Get();
  }

  // Whether a live instance exists, without creating one.
  static bool HasInstance() { return static_cast<bool>(Known()) || engine::Scene::Active().FindObjectOfType<T>(); }

protected:
  void Awake() override {
    engine::WeakRef<T>& instance = Known();
    if (!instance) {
      // Normally finds this very component; a component created inactive is found only once active.
      instance = engine::Scene::Active().FindObjectOfType<T>();
      if (!instance) {
        instance = static_cast<T*>(this);
      }
    }
    if (instance.Get() != static_cast<T*>(this)) {
      engine::Object::Destroy(this);
      engine::Object::Destroy(&gameObject());
      engine::Log::Warning("has instance destory " + engine::ShortTypeName<T>());
    }
  }

private:
  // The run's instance, as far as it is known (empty once it is destroyed).
  struct Instances {
    engine::WeakRef<T> known;
  };
  static engine::WeakRef<T>& Known() { return GameContext::Instance<Instances>().known; }
};

} // namespace game
