/*
 * Owns the views by map id and passes frame updates and game messages to the current one. Init
 * builds the first view and subscribes the handlers; a map change hides the current view and makes
 * or reuses another, then rebuilds the single navigation mesh around it. curMapView is null after
 * a failed load, so the handlers test it before use.
 */
#include "game/scene/MapViewMgr.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/LoadFailures.h"
#include "game/economy/MapInfo.h"
#include "game/economy/MapMgr.h"
#include "game/economy/UpgradeInfo.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/Send.h"
#include "game/scene/CameraCtrl.h"

namespace game {

// The mesh must exist before the view is made: UpdateNavMesh returns early without it, and the
// first map would get no navigation data.
void MapViewMgr::Init() {
  m_NavMesh = std::make_unique<engine::NavMeshData>();
  m_Instance = engine::NavMeshSystem::Add(*m_NavMesh);
  CreateCurMapView();
  InitMsg();
}

void MapViewMgr::InitMsg() {
  m_msgs.Subscribe({
      {SendType::UpgradeInfoChange, {this, &MapViewMgr::OnUpgradeInfoChange}},
      {SendType::GoldChange, {this, &MapViewMgr::OnGoldChange}},
      {SendType::DiamondChange, {this, &MapViewMgr::OnDiamondChange}},
      {SendType::UnlockNewFloor, {this, &MapViewMgr::OnUnlockNewFloor}},
      {SendType::UnlockNewArea, {this, &MapViewMgr::OnUnlockNewArea}},
      {SendType::UpgradeFloor, {this, &MapViewMgr::OnUpgradeFloor}},
      {SendType::FloorEarnCoin, {this, &MapViewMgr::OnFloorEarnCoin}},
      {SendType::MapChange, {this, &MapViewMgr::OnMapChange}},
      {SendType::PorterNumberChange, {this, &MapViewMgr::OnPorterNumberChange}},
      {SendType::RefreshSpeed, {this, &MapViewMgr::OnRefreshSpeed}},
      {SendType::ProductRock, {this, &MapViewMgr::OnProductRock}},
  });
}

void MapViewMgr::ClearMsg() { m_msgs.Unsubscribe(); }

void MapViewMgr::Update() {
  if (curMapView != nullptr) {
    curMapView->m_Update();
  }
}

MapView* MapViewMgr::GetMapView(int id) const {
  const auto found = mapViewDic.find(id);
  return found != mapViewDic.end() ? found->second.get() : nullptr;
}

// Makes the view on first use and otherwise takes the stored one. The mesh comes last because its
// bounds follow the view that is now current.
void MapViewMgr::CreateCurMapView() {
  MapMgr& maps = MapMgr::Instance();
  const int id = maps.CurMapId();
  MapInfo& info = maps.GetCurMapInfo();
  if (GetMapView(id) == nullptr) {
    ObjectPool& pool = ObjectPool::Instance();
    engine::GameObject* go = pool.GetGO("Map", "Map_" + std::to_string(id), pool.PoolTrans(), false);
    if (go == nullptr) {
      // The pool has logged the load error. A start without its map cannot be played (LoadFailures.h).
      const std::string line = "Prefab/Map/Map_" + std::to_string(id) + ": map " + std::to_string(id) +
                               " has no usable template; the map is not shown";
      engine::Log::Error(line);
      engine::LoadFailures::Note(line);
      // Nothing is stored in mapViewDic, so the next change to this map tries the load again.
      curMapView = nullptr;
      return;
    }
    auto view = std::make_unique<MapView>(go);
    view->SetData(&info);
    mapViewDic[id] = std::move(view);
  }
  curMapView = GetMapView(id);
  curMapView->Show();
  // Brings a returning view up to date, since the handlers here pass changes only to the current
  // view.
  curMapView->SetData(&info);
  UpdateNavMesh();
}

void MapViewMgr::UpdateNavMesh() {
  if (m_NavMesh == nullptr) {
    return;
  }
  engine::NavMeshSourceTag::CollectSources(m_Sources);
  m_NavMesh->Rebuild(engine::NavMeshSystem::BuildSettings(0), m_Sources, QuantizedBounds());
}

// Rounds each axis down to a multiple of quant, which must not be zero: with 10, 23 becomes 20 and
// -3 becomes -10.
glm::vec3 MapViewMgr::Quantize(const glm::vec3& v, const glm::vec3& quant) { return quant * glm::floor(v / quant); }

// The step is the full m_Size, so the bounds jump by whole sizes instead of following small moves.
engine::NavBounds MapViewMgr::QuantizedBounds() const {
  const glm::vec3 p =
      curMapView != nullptr && curMapView->GetTrans() != nullptr ? curMapView->GetTrans()->Position() : glm::vec3(0.0f);
  return {Quantize(p, m_Size), m_Size};
}

void MapViewMgr::AddWorker() {
  if (curMapView != nullptr) {
    curMapView->AddAnimal();
  }
}

void MapViewMgr::MergeWorker() {
  if (curMapView != nullptr) {
    curMapView->MergeAnimal();
  }
}

// Argument 0 is the upgrade type; types without a case change nothing here.
void MapViewMgr::OnUpgradeInfoChange(const MsgArgs& _objs) {
  if (curMapView == nullptr) {
    return;
  }
  switch (_objs.Get<UpgradeType>(0)) {
  case UpgradeType::Add: curMapView->AddAnimal(); break;
  case UpgradeType::Merge: curMapView->MergeAnimal(); break;
  case UpgradeType::Income:
    // Comes before the effect, which plays only at shown markers, so that the newly lit one gets
    // it too.
    curMapView->RefreshIncomeLine();
    curMapView->ShowIncomeEffect();
    break;
  }
}

void MapViewMgr::OnGoldChange(const MsgArgs& /*_objs*/) {
  if (curMapView != nullptr) {
    curMapView->RefreshMapUI();
  }
}

void MapViewMgr::OnDiamondChange(const MsgArgs& /*_objs*/) {
  if (curMapView != nullptr) {
    curMapView->Floors().RefreshUI();
  }
}

// The camera limit is refreshed even when there is no current view.
void MapViewMgr::OnUnlockNewFloor(const MsgArgs& /*_objs*/) {
  if (curMapView != nullptr) {
    curMapView->Floors().ShowUnlock();
    curMapView->RefreshFactoryUIState();
  }
  CameraCtrl::Instance().RefreshHighest();
}

void MapViewMgr::OnUnlockNewArea(const MsgArgs& /*_objs*/) {
  if (curMapView != nullptr) {
    curMapView->RefreshPole();
    curMapView->RefreshIncomeLine();
  }
}

void MapViewMgr::OnUpgradeFloor(const MsgArgs& /*_objs*/) {
  if (curMapView != nullptr) {
    curMapView->Floors().RefreshLvModel();
  }
}

// Expects the floor id as int, then the amount as double.
void MapViewMgr::OnFloorEarnCoin(const MsgArgs& _objs) {
  if (curMapView != nullptr) {
    curMapView->Floors().ShowEarn(_objs.Get<int>(0), _objs.Get<double>(1));
  }
}

// Hide must come first, because CreateCurMapView replaces curMapView.
void MapViewMgr::OnMapChange(const MsgArgs& /*_objs*/) {
  if (curMapView != nullptr) {
    curMapView->Hide();
  }
  CreateCurMapView();
}

// True makes new porters appear at the create point with smoke instead of lined up at the enter
// point.
void MapViewMgr::OnPorterNumberChange(const MsgArgs& /*_objs*/) {
  if (curMapView != nullptr) {
    curMapView->RefreshPorter(true);
  }
}

void MapViewMgr::OnRefreshSpeed(const MsgArgs& _objs) {
  if (curMapView != nullptr) {
    curMapView->RefreshSpeed(_objs.Get<float>(0));
  }
}

void MapViewMgr::OnProductRock(const MsgArgs& /*_objs*/) {
  if (curMapView != nullptr) {
    curMapView->ProductMine();
  }
}

} // namespace game
