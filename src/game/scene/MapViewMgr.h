// MapViewMgr: the manager of the 3D mine. It keeps one view per map that has been shown, shows the
// current one and hides the others, turns the models' messages into calls on the current view, and drives
// that view every frame. It never changes a model itself.
//
// Routing (registered by InitMsg in this order):
//   UpgradeInfoChange {UpgradeType}  Add: AddAnimal; Merge: MergeAnimal; Income: RefreshIncomeLine, then
//                                    ShowIncomeEffect (the effects show on the markers just lit)
//   GoldChange                       RefreshMapUI (the factory panel's price state)
//   DiamondChange                    Floors().RefreshUI
//   UnlockNewFloor                   Floors().ShowUnlock, RefreshFactoryUIState, and the camera's lowest height
//   UnlockNewArea                    RefreshPole, RefreshIncomeLine
//   UpgradeFloor                     Floors().RefreshLvModel
//   FloorEarnCoin {int, double}      Floors().ShowEarn(id, earn)
//   MapChange                        hide the current view, CreateCurMapView
//   PorterNumberChange               RefreshPorter(true)
//   RefreshSpeed {float}             RefreshSpeed(multiplier)
//   ProductRock                      ProductMine
// The porters' walkable mesh is one mesh object, registered once in Init and rebuilt in place from the
// marked objects of the scene (NavMeshSourceTag) at start-up and on every map switch, never per frame.
// Views are made from the pool ("Map" / "Map_<id>") the first time their map is current, and kept for the
// run; a map whose template cannot be made has no view (logged by the pool), and the messages for it do
// nothing. The build box of the walkable mesh follows the current view's root (QuantizedBounds): its centre
// is the root's position floored to the grid of the box's own size (200, 20, 200), so a root at x = -0.5
// gives a box centred at x = -200. The run's thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/frame/Singleton.h"
#include "game/scene/MapView.h"

namespace game {

class MapViewMgr : public Singleton<MapViewMgr> {
public:
  void Init();
  void Clear() { ClearMsg(); }
  void InitMsg();
  void ClearMsg();
  void Update();

  void CreateCurMapView();
  void UpdateNavMesh();
  [[nodiscard]] engine::NavBounds QuantizedBounds() const;
  [[nodiscard]] static glm::vec3 Quantize(const glm::vec3& v, const glm::vec3& quant);

  void AddWorker();
  void MergeWorker();

  [[nodiscard]] MapView* CurMapView() const { return curMapView; }
  // The view of map `id`, or null when that map has not been shown.
  [[nodiscard]] MapView* GetMapView(int id) const;

  void OnUpgradeInfoChange(const MsgArgs& _objs);
  void OnGoldChange(const MsgArgs& _objs);
  void OnDiamondChange(const MsgArgs& _objs);
  void OnUnlockNewFloor(const MsgArgs& _objs);
  void OnUnlockNewArea(const MsgArgs& _objs);
  void OnUpgradeFloor(const MsgArgs& _objs);
  void OnFloorEarnCoin(const MsgArgs& _objs);
  void OnMapChange(const MsgArgs& _objs);
  void OnPorterNumberChange(const MsgArgs& _objs);
  void OnRefreshSpeed(const MsgArgs& _objs);
  void OnProductRock(const MsgArgs& _objs);

private:
  friend class Singleton<MapViewMgr>;
  MapViewMgr() = default;

  std::map<int, std::unique_ptr<MapView>> mapViewDic;
  MapView* curMapView = nullptr;
  glm::vec3 m_Size{200.0f, 20.0f, 200.0f};
  std::unique_ptr<engine::NavMeshData> m_NavMesh;
  engine::NavMeshInstance m_Instance;
  std::vector<engine::NavBuildSource> m_Sources;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game
