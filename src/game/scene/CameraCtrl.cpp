#include "game/scene/CameraCtrl.h"

#include "engine/core/Log.h"
#include "game/economy/MapMgr.h"

namespace game {

void CameraCtrl::RefreshHighest() {
  const MapInfo* map = MapMgr::Instance().GetMapInfoByID(MapMgr::Instance().CurMapId());
  if (map == nullptr) {
    engine::Log::Error("CameraCtrl.RefreshHighest: there is no current map; the camera keeps its limits");
    return;
  }
  if (map->Level() <= 1) {
    highest = defaultPos.y;
  } else {
    highest = 10.0f - 10.0f * static_cast<float>(map->GetLastID());
  }
}

} // namespace game
