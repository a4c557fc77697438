/*
 * Moves a product by accumulated time: SetData restarts the clock, Update turns it into a
 * fraction, and arrival pays and ends in ClearData.
 */
#include "game/economy/ProductInfo.h"

#include "engine/core/Time.h"
#include "game/economy/FloorInfo.h"
#include "game/economy/MapInfo.h"
#include "game/frame/Send.h"

namespace game {

void ProductInfo::SetData(FloorInfo* _floorInfo) {
  m_floorInfo = _floorInfo;
  m_progress = 0;
  curTime = 0;
  productMoveTime = _floorInfo->ProductMoveTime();
  m_productType = ProductType::Stone;
  m_state = ItemState::InUse;
}

void ProductInfo::ClearData() {
  if (m_floorInfo != nullptr) {
    m_floorInfo->RemoveProductInfo(this);
  }
  // Progress is not reset here, so IsComplete() stays true on an idle product until the next
  // SetData.
  m_floorInfo = nullptr;
  m_state = ItemState::None;
}

void ProductInfo::Update(float speedMul) {
  if (m_state == ItemState::None || m_floorInfo == nullptr) {
    return;
  }
  curTime += engine::Time::DeltaTime() * speedMul;
  m_progress = curTime / productMoveTime;
  if (m_progress < 1.0f) {
    return;
  }
  curTime = 0;
  FloorInfo& floor = *m_floorInfo;
  floor.AddCoin();
  if (floor.GetMapInfo().IsCurMap()) {
    Send::SendMsg(SendType::ProductMoveComplete, {floor.Id(), m_sid, this});
  }
  // Comes last because listeners run synchronously and still read the floor from the product.
  ClearData();
}

} // namespace game
