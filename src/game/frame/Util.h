// Util: small static helpers the views use to find their parts and to place them.
// Each tolerates a missing object by doing nothing (or returning null). Util is a namespace so that the
// helpers that show translated text, which need the language table, can live with it (data/UtilText.h) and
// still be called Util::SetText.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/EventTrigger.h"

namespace engine {
class Image;
} // namespace engine

namespace game {

namespace Util {

// The object's component of type T, added first when it has none.
template <class T> T& AddMissingComponent(engine::GameObject& gameObject) {
  if (T* existing = gameObject.GetComponent<T>()) {
    return *existing;
  }
  return gameObject.AddComponent<T>();
}
// The same for a component's object; null when the component is missing.
template <class T> T* AddMissingComponent(engine::Component* component) {
  return component != nullptr ? &AddMissingComponent<T>(component->gameObject()) : nullptr;
}

// The T on the descendant at the relative path ("btnUnlock/txtCost"); null, silently, when the path or
// the component is missing (templates are expected to have the paths their views name).
template <class T> T* GetChildControl(const engine::GameObject* gameObject, std::string_view _target) {
  if (gameObject == nullptr) {
    return nullptr;
  }
  engine::Transform* child = gameObject->transform().Find(_target);
  return child != nullptr ? child->gameObject().GetComponent<T>() : nullptr;
}

// Puts the sprite "Atlas/<atlasName>/<spriteName>" on the image (with setNative, at the sprite's own size);
// a missing sprite leaves the image empty after the error "Sprite is null " + its path.
void SetSprite(engine::Image* image, std::string_view spriteName, std::string_view atlasName, bool setNative);

using PointerListener = engine::EventTrigger::Entry::Listener;
engine::EventTrigger::Entry::Handle AddListener(engine::EventTrigger* trigger, engine::PointerEventKind kind,
                                                PointerListener action);
void RemoveListener(engine::EventTrigger* trigger, engine::PointerEventKind kind,
                    engine::EventTrigger::Entry::Handle action);

// Shows or hides the object, or a component's object; nothing for null.
inline void SetShown(engine::GameObject* go, bool shown) {
  if (go != nullptr) {
    go->SetActive(shown);
  }
}
inline void SetShown(engine::Component* control, bool shown) {
  if (control != nullptr) {
    control->gameObject().SetActive(shown);
  }
}

inline void SetPosY(engine::Transform* transform, float y) {
  if (transform != nullptr) {
    glm::vec3 position = transform->LocalPosition();
    position.y = y;
    transform->SetLocalPosition(position);
  }
}
} // namespace Util

} // namespace game
