// SingletonComponent: the base of the scene-component managers (CoDelegator, Launch, SoundMgr, AdManager).
//
// `T::Instance()` returns the live component of type T: the one found first in the scene, or, when there
// is none, a new one on a new scene object named after the class ("CoDelegator"). A second component of
// the class is destroyed with its scene object as it is created, with the warning "has instance destory "
// and the class name. A class whose own Awake does not call SingletonComponent::Awake skips that check
// (Launch does). Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"

namespace game {

template <class T> class SingletonComponent : public engine::Component {
public:
  static T& Instance() {
    if (!_Instance) {
      _Instance = engine::Scene::Active().FindObjectOfType<T>();
    }
    if (!_Instance) {
      engine::GameObject& holder = engine::GameObject::Create(engine::ShortTypeName<T>());
      _Instance = &holder.AddComponent<T>();
    }
    return *_Instance.Get();
  }

  // Whether a live instance exists, without creating one.
  static bool HasInstance() { return static_cast<bool>(_Instance) || engine::Scene::Active().FindObjectOfType<T>(); }

protected:
  void Awake() override {
    if (!_Instance) {
      // Normally finds this very component; a component created inactive is found only once active.
      _Instance = engine::Scene::Active().FindObjectOfType<T>();
      if (!_Instance) {
        _Instance = static_cast<T*>(this);
      }
    }
    if (_Instance.Get() != static_cast<T*>(this)) {
      engine::Object::Destroy(this);
      engine::Object::Destroy(&gameObject());
      engine::Log::Warning("has instance destory " + engine::ShortTypeName<T>());
    }
  }

private:
  static inline engine::WeakRef<T> _Instance;
};

} // namespace game
