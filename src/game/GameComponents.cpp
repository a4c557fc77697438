#include "game/GameComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/frame/CoDelegator.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  if (registry.Find("CoDelegator") != nullptr) {
    return; // already registered
  }
  registry.Register<CoDelegator>("CoDelegator");
}

} // namespace game
