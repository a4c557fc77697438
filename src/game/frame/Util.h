// Util: small static helpers the views use to find their parts and to place them.
// Each tolerates a missing object by doing nothing (or returning null).
#pragma once

#include <string_view>

#include "engine/core/GameObject.h"

namespace game {

class Util {
public:
  // The object's component of type T, added first when it has none.
  template <class T>
  static T& AddMissingComponent(engine::GameObject& gameObject) {
    if (T* existing = gameObject.GetComponent<T>()) {
      return *existing;
    }
    return gameObject.AddComponent<T>();
  }
  // The same for a component's object; null when the component is missing.
  template <class T>
  static T* AddMissingComponent(engine::Component* component) {
    return component != nullptr ? &AddMissingComponent<T>(component->gameObject()) : nullptr;
  }

  // The T on the descendant at the relative path ("btnUnlock/txtCost"); null, silently, when the path or
  // the component is missing (templates are expected to have the paths their views name).
  template <class T>
  static T* GetChildControl(const engine::GameObject* gameObject, std::string_view _target) {
    if (gameObject == nullptr) {
      return nullptr;
    }
    engine::Transform* child = gameObject->transform().Find(_target);
    return child != nullptr ? child->gameObject().GetComponent<T>() : nullptr;
  }

  static void SetPosY(engine::Transform* transform, float y) {
    if (transform != nullptr) {
      glm::vec3 position = transform->LocalPosition();
      position.y = y;
      transform->SetLocalPosition(position);
    }
  }
};

} // namespace game
