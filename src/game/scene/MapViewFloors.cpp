// The floors of a map view: floor views, the drill that goes down as floors open, and the earth layers.
// Earth layer i covers floor i + 1; the layers of the open floors and of the first locked one are gone, so
// the player sees the floor to open next. The drill head stands at local height 10 - 10 * (first locked
// floor), at -50 once every floor is open.
#include <glm/vec3.hpp>

#include "engine/anim/TweenManager.h"
#include "game/data/ToolMgr.h"
#include "game/economy/FloorInfo.h"
#include "game/economy/MapInfo.h"
#include "game/frame/ParticleMgr.h"
#include "game/frame/Util.h"
#include "game/scene/FactoryUI.h"
#include "game/scene/FloorView.h"
#include "game/scene/MapView.h"

namespace game {

namespace {

constexpr float kDrillBottom = -50.0f;
constexpr float kUnlockSeconds = 1.0f;
constexpr float kUnlockSettleSeconds = 0.5f;
const glm::vec3 kUnlockSmokeOffset{0.0f, 5.0f, -5.0f};

float DrillHeight(const FloorInfo* firstLocked) {
  return firstLocked != nullptr ? 10.0f - 10.0f * static_cast<float>(firstLocked->Id()) : kDrillBottom;
}

} // namespace

void MapView::ShowEarthLayers(int firstShown) {
  for (int i = 0; i < static_cast<int>(earths.size()); ++i) {
    earths[static_cast<size_t>(i)]->gameObject().SetActive(i >= firstShown);
  }
}

void MapView::RefreshFloors() {
  for (const auto& [id, floor] : floorViews) {
    floor->RefreshModel();
    floor->RefreshUI();
  }
  if (mapInfo == nullptr) {
    return;
  }
  const FloorInfo* firstLocked = mapInfo->GetLastFloor();
  Util::SetPosY(drill, DrillHeight(firstLocked));
  ShowEarthLayers(firstLocked != nullptr ? firstLocked->Id() : static_cast<int>(earths.size()));
}

void MapView::RefreshFloorsLvModel() {
  for (const auto& [id, floor] : floorViews) {
    floor->RefreshLvModel();
    floor->RefreshUI();
  }
}

void MapView::ShowFloorUnlock() {
  if (mapInfo == nullptr) {
    return;
  }
  factoryUI->onUnlockAnim = true;
  const FloorInfo* firstLocked = mapInfo->GetLastFloor();
  if (drill != nullptr) {
    glm::vec3 target = drill->LocalPosition();
    target.y = DrillHeight(firstLocked);
    engine::Tweens::LocalMove(*drill, target, kUnlockSeconds).SetEase(engine::Ease::Linear);
  }
  // The layer that goes is the one over the floor that has just become the next to open.
  const int going = firstLocked != nullptr ? firstLocked->Id() - 1 : static_cast<int>(earths.size()) - 1;
  ShowEarthLayers(going);
  if (going >= 0 && going < static_cast<int>(earths.size())) {
    engine::Transform* layer = earths[static_cast<size_t>(going)];
    layer->gameObject().SetActive(true);
    glm::vec3 flat = layer->LocalScale();
    flat.y = 0.0f;
    engine::Tweens::Scale(*layer, flat, kUnlockSeconds).SetEase(engine::Ease::Linear).OnComplete([layer] {
      layer->gameObject().SetActive(false);
    });
  }
  if (drillEx != nullptr) {
    drillEx->gameObject().SetActive(true);
    glm::vec3 scale = drillEx->LocalScale();
    scale.z = 0.0f;
    drillEx->SetLocalScale(scale);
    scale.z = 1.0f;
    engine::Tweens::Scale(*drillEx, scale, kUnlockSeconds).SetEase(engine::Ease::Linear);
  }
  ToolMgr::Instance().DelayCallBack(
      [this] {
        for (const auto& [id, floor] : floorViews) {
          floor->RefreshModel();
          floor->RefreshUI();
        }
        if (drill != nullptr) {
          ParticleMgr::Instance().CreateParticle(ParticleType::Fx_smoke_Unlock, drill->Position() + kUnlockSmokeOffset);
        }
        ToolMgr::Instance().DelayCallBack(
            [this] {
              if (drillEx != nullptr) {
                drillEx->gameObject().SetActive(false);
              }
              factoryUI->onUnlockAnim = false;
            },
            kUnlockSettleSeconds);
      },
      kUnlockSeconds);
}

void MapView::ShowFloorEarnCoin(int id, double earn) {
  const auto floor = floorViews.find(id);
  if (floor != floorViews.end()) {
    floor->second->ShowFloorEarn(earn);
  }
}

} // namespace game
