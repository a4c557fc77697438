#include "game/scene/MapViewMgr.h"

#include "game/frame/Send.h"
#include "game/scene/CameraCtrl.h"

namespace game {

void MapViewMgr::InitMsg() { Send::RegisterMsg(SendType::UnlockNewFloor, {this, &MapViewMgr::OnUnlockNewFloor}); }

void MapViewMgr::ClearMsg() { Send::UnregisterMsg(SendType::UnlockNewFloor, {this, &MapViewMgr::OnUnlockNewFloor}); }

void MapViewMgr::OnUnlockNewFloor(const MsgArgs& /*_objs*/) {
  // The view's floor-unlock show comes with the mine views; the camera's limit changes either way.
  CameraCtrl::Instance().RefreshHighest();
}

} // namespace game
