/*
 * Turns accumulated frame time into one ShowFlyReward message, and a HideFlyReward message back
 * into a running timer.
 */
#include "game/economy/BoostMgr.h"

#include "engine/core/Time.h"
#include "game/frame/Send.h"

namespace game {

void BoostMgr::Init() {
  m_msgs.Subscribe({
      {SendType::SaveGame, {this, &BoostMgr::OnSaveGame}},
      {SendType::HideFlyReward, {this, &BoostMgr::OnHideFlyReward}},
  });
}

void BoostMgr::Clear() { m_msgs.Unsubscribe(); }

void BoostMgr::UpdateFlyTime() {
  if (m_isShowFly) {
    return;
  }
  curShowFlyTime += engine::Time::DeltaTime();
  if (curShowFlyTime >= MAX_SHOW_FLY_TIME) {
    // Both fields are settled before the send: listeners run inside it, and one that hides the
    // bonus at once must not have its reset overwritten.
    m_isShowFly = true;
    curShowFlyTime = 0;
    Send::SendMsg(SendType::ShowFlyReward, MsgArgs::Empty());
  }
}

void BoostMgr::OnHideFlyReward(const MsgArgs& /*_objs*/) { m_isShowFly = false; }

void BoostMgr::OnSaveGame(const MsgArgs& /*_objs*/) {}

} // namespace game
