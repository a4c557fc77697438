// Util: small static helpers the views use to find their parts and to place them.
// Each tolerates a missing object by doing nothing (or returning null).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/EventTrigger.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class Util {
public:
  // The object's component of type T, added first when it has none.
  template <class T> static T& AddMissingComponent(engine::GameObject& gameObject) {
    if (T* existing = gameObject.GetComponent<T>()) {
      return *existing;
    }
    return gameObject.AddComponent<T>();
  }
  // The same for a component's object; null when the component is missing.
  template <class T> static T* AddMissingComponent(engine::Component* component) {
    return component != nullptr ? &AddMissingComponent<T>(component->gameObject()) : nullptr;
  }

  // The T on the descendant at the relative path ("btnUnlock/txtCost"); null, silently, when the path or
  // the component is missing (templates are expected to have the paths their views name).
  template <class T> static T* GetChildControl(const engine::GameObject* gameObject, std::string_view _target) {
    if (gameObject == nullptr) {
      return nullptr;
    }
    engine::Transform* child = gameObject->transform().Find(_target);
    return child != nullptr ? child->gameObject().GetComponent<T>() : nullptr;
  }

  // Shows str translated, and records it as the label's key (kept across language changes).
  static void SetText(engine::Text* label, std::string_view str);
  // The same with a formatted text: str's translation with {0}, {1}, ... filled from objs.
  static void SetTextFormat(engine::Text* label, std::string_view str, std::vector<std::string> objs);

  // Puts the sprite "Atlas/<atlasName>/<spriteName>" on the image (with setNative, at the sprite's own size);
  // a missing sprite leaves the image empty after the error "Sprite is null " + its path.
  static void SetSprite(engine::Image* image, std::string_view spriteName, std::string_view atlasName, bool setNative);

  using PointerListener = engine::EventTrigger::Entry::Listener;
  static engine::EventTrigger::Entry::Handle AddListener(engine::EventTrigger* trigger, engine::PointerEventKind kind,
                                                         PointerListener action);
  static void RemoveListener(engine::EventTrigger* trigger, engine::PointerEventKind kind,
                             engine::EventTrigger::Entry::Handle action);

  static void SetPosY(engine::Transform* transform, float y) {
    if (transform != nullptr) {
      glm::vec3 position = transform->LocalPosition();
      position.y = y;
      transform->SetLocalPosition(position);
    }
  }
};

} // namespace game
