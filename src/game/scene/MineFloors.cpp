/*
 * Keeps the floor views, the drill and the earth layers in line with the map's first locked floor.
 * SetData has to come first: without a model Refresh stops after the floor views and ShowUnlock
 * does nothing. Refresh applies the state at once, while ShowUnlock, called when the model already
 * counts the floor as open, gets there by tweens and leaves the floor views to a delayed callback
 * timed to the tweens' end.
 */
#include "game/scene/MineFloors.h"

#include <utility>

#include <glm/vec3.hpp>

#include "engine/anim/TweenManager.h"
#include "game/data/ToolMgr.h"
#include "game/economy/FloorInfo.h"
#include "game/economy/MapInfo.h"
#include "game/frame/ParticleMgr.h"
#include "game/frame/Util.h"
#include "game/scene/FactoryUI.h"
#include "game/scene/FloorView.h"

namespace game {

namespace {

constexpr float kDrillBottom = -50.0f;
constexpr float kUnlockSeconds = 1.0f;
constexpr float kUnlockSettleSeconds = 0.5f;
const glm::vec3 kUnlockSmokeOffset{0.0f, 5.0f, -5.0f};

// First locked floor 3 gives 10 - 30 = -20; with every floor open the drill stands where a sixth
// floor would put it, 10 - 60 = -50.
float DrillHeight(const FloorInfo* firstLocked) {
  return firstLocked != nullptr ? 10.0f - 10.0f * static_cast<float>(firstLocked->Id()) : kDrillBottom;
}

} // namespace

// A firstShown equal to the number of layers hides them all, which is how Refresh shows a fully
// open mine.
void MineFloors::ShowEarthLayers(int firstShown) {
  for (int i = 0; i < static_cast<int>(m_parts.earths.size()); ++i) {
    m_parts.earths[static_cast<size_t>(i)]->gameObject().SetActive(i >= firstShown);
  }
}

MineFloors::MineFloors(Parts parts) : m_parts(std::move(parts)) {
  if (m_parts.drillEx != nullptr) {
    m_parts.drillEx->gameObject().SetActive(false);
  }
}

void MineFloors::SetData(MapInfo* info) {
  m_mapInfo = info;
  for (const auto& [key, floor] : m_parts.views) {
    // GetFloorInfo is asked only for ids from 1 to MaxFloorCount; a view under another key gets no
    // model here.
    if (key >= 1 && key <= MapInfo::MaxFloorCount) {
      floor->SetData(&m_mapInfo->GetFloorInfo(key));
    }
  }
}

void MineFloors::Refresh() {
  for (const auto& [id, floor] : m_parts.views) {
    floor->RefreshModel();
    floor->RefreshUI();
  }
  if (m_mapInfo == nullptr) {
    return;
  }
  const FloorInfo* firstLocked = m_mapInfo->GetLastFloor();
  Util::SetPosY(m_parts.drill, DrillHeight(firstLocked));
  ShowEarthLayers(firstLocked != nullptr ? firstLocked->Id() : static_cast<int>(m_parts.earths.size()));
}

void MineFloors::RefreshLvModel() {
  for (const auto& [id, floor] : m_parts.views) {
    floor->RefreshLvModel();
    floor->RefreshUI();
  }
}

void MineFloors::RefreshUI() {
  for (const auto& [id, floor] : m_parts.views) {
    floor->RefreshUI();
  }
}

void MineFloors::RefreshActive() {
  for (const auto& [id, floor] : m_parts.views) {
    floor->RefreshActive();
  }
}

void MineFloors::RefreshSpeed(float speed) {
  for (const auto& [id, floor] : m_parts.views) {
    floor->RefreshSpeed(speed);
  }
}

void MineFloors::ShowUnlock() {
  if (m_mapInfo == nullptr) {
    return;
  }
  m_parts.factoryUI->onUnlockAnim = true;
  const FloorInfo* firstLocked = m_mapInfo->GetLastFloor();
  if (m_parts.drill != nullptr) {
    glm::vec3 target = m_parts.drill->LocalPosition();
    target.y = DrillHeight(firstLocked);
    engine::Tweens::LocalMove(*m_parts.drill, target, kUnlockSeconds).SetEase(engine::Ease::Linear);
  }
  // The layer that goes is the one over the floor that has just become the next to open.
  const int going = firstLocked != nullptr ? firstLocked->Id() - 1 : static_cast<int>(m_parts.earths.size()) - 1;
  // With floor 2 just opened the first locked one is 3, so going is 2: layers 0 and 1 are hidden,
  // and layer 2 stays visible to be flattened.
  ShowEarthLayers(going);
  if (going >= 0 && going < static_cast<int>(m_parts.earths.size())) {
    engine::Transform* layer = m_parts.earths[static_cast<size_t>(going)];
    layer->gameObject().SetActive(true);
    glm::vec3 flat = layer->LocalScale();
    flat.y = 0.0f;
    engine::Tweens::Scale(*layer, flat, kUnlockSeconds).SetEase(engine::Ease::Linear).OnComplete([layer] {
      layer->gameObject().SetActive(false);
    });
  }
  if (m_parts.drillEx != nullptr) {
    m_parts.drillEx->gameObject().SetActive(true);
    // The axle is cut back to zero length first, because the previous unlock left its z scale at
    // 1.
    glm::vec3 scale = m_parts.drillEx->LocalScale();
    scale.z = 0.0f;
    m_parts.drillEx->SetLocalScale(scale);
    scale.z = 1.0f;
    engine::Tweens::Scale(*m_parts.drillEx, scale, kUnlockSeconds).SetEase(engine::Ease::Linear);
  }
  // The delay equals the tweens' length, so the floor models change as the drill arrives. Both
  // callbacks capture this, so the object has to outlive them: 1 + 0.5 = 1.5 s, the time the
  // panel's flag stays up.
  ToolMgr::Instance().DelayCallBack(
      [this] {
        for (const auto& [id, floor] : m_parts.views) {
          floor->RefreshModel();
          floor->RefreshUI();
        }
        if (m_parts.drill != nullptr) {
          ParticleMgr::Instance().CreateParticle(ParticleType::Fx_smoke_Unlock,
                                                 m_parts.drill->Position() + kUnlockSmokeOffset);
        }
        ToolMgr::Instance().DelayCallBack(
            [this] {
              if (m_parts.drillEx != nullptr) {
                m_parts.drillEx->gameObject().SetActive(false);
              }
              m_parts.factoryUI->onUnlockAnim = false;
            },
            kUnlockSettleSeconds);
      },
      kUnlockSeconds);
}

void MineFloors::ShowEarn(int id, double earn) {
  const auto floor = m_parts.views.find(id);
  // An id without a view is ignored.
  if (floor != m_parts.views.end()) {
    floor->second->ShowFloorEarn(earn);
  }
}

} // namespace game
