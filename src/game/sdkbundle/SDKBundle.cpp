#include "game/sdkbundle/SDKBundle.h"

#include <string>

#include "engine/services/Analytics.h"

namespace game {

void SDKBundle::GameProductionEvent(int worldID, int index) {
  engine::Analytics::DesignEvent("production:" + std::to_string(worldID) + ":" + std::to_string(index));
}

} // namespace game
