// MapViewMgr: the manager of the 3D mine. It keeps one view per map that has been shown, shows the
// current one, turns the models' messages into calls on that view, and drives it every frame.
//
// First stage: the mine views themselves come with the mine scene, so there is no current view yet;
// Init registers the message routing, Update drives nothing, and of the routed messages only the one
// that reaches past the view (a new floor recomputes the camera's lowest height) has an effect.
#pragma once

#include "game/frame/MsgArgs.h"
#include "game/frame/Singleton.h"

namespace game {

class MapViewMgr : public Singleton<MapViewMgr> {
public:
  void Init() { InitMsg(); }
  void Clear() { ClearMsg(); }
  void InitMsg();
  void ClearMsg();
  // Drives the current view; there is none until the mine scene exists.
  void Update() {}

  void OnUnlockNewFloor(const MsgArgs& _objs);

private:
  friend class Singleton<MapViewMgr>;
  MapViewMgr() = default;
};

} // namespace game
