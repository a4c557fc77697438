/*
 * Holds weak references to the rock's direct children, so choosing the visible item is one pass
 * over that list, while the body renderer is switched independently of the choice.
 */
#include "game/scene/Rock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace game {

void Rock::Awake() {
  itemList.clear();
  for (int i = 0; i < transform().ChildCount(); ++i) {
    itemList.emplace_back(&transform().GetChild(i)->gameObject());
  }
}

engine::MeshRenderer* Rock::RawBody() const {
  if (renderer.Get() == nullptr) {
    renderer = gameObject().GetComponent<engine::MeshRenderer>();
  }
  return renderer.Get();
}

void Rock::SetItem() {
  if (itemList.empty()) {
    return;
  }
  // The item count is the upper bound, so Range must leave it out: k equal to the count would
  // switch every item off.
  const int k = engine::Random::Range(0, static_cast<int>(itemList.size()));
  for (size_t i = 0; i < itemList.size(); ++i) {
    if (engine::GameObject* item = itemList[i].Get()) {
      item->SetActive(static_cast<int>(i) == k);
    }
  }
}

void Rock::ShowMine(bool show) {
  if (engine::MeshRenderer* body = RawBody()) {
    body->SetEnabled(!show);
  }
}

} // namespace game
