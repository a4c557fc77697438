/*
 * Adds up frame time towards the next flying bonus and pauses while one is out; the message system
 * carries the request out and the HideFlyReward answer back in.
 */
#include "game/economy/BoostMgr.h"

#include "engine/core/Time.h"
#include "game/frame/Send.h"

namespace game {

void BoostMgr::Init() {
  Send::RegisterMsg(SendType::SaveGame, {this, &BoostMgr::OnSaveGame});
  Send::RegisterMsg(SendType::HideFlyReward, {this, &BoostMgr::OnHideFlyReward});
}

void BoostMgr::Clear() {
  Send::UnregisterMsg(SendType::SaveGame, {this, &BoostMgr::OnSaveGame});
  Send::UnregisterMsg(SendType::HideFlyReward, {this, &BoostMgr::OnHideFlyReward});
}

void BoostMgr::UpdateFlyTime() {
  if (m_isShowFly) {
    return;
  }
  curShowFlyTime += engine::Time::DeltaTime();
  if (curShowFlyTime >= MAX_SHOW_FLY_TIME) {
    // State changes before the message goes out, so a listener that answers with HideFlyReward at
    // once is not overwritten afterwards.
    m_isShowFly = true;
    curShowFlyTime = 0;
    Send::SendMsg(SendType::ShowFlyReward, MsgArgs::Empty());
  }
}

void BoostMgr::OnHideFlyReward(const MsgArgs& /*_objs*/) { m_isShowFly = false; }

void BoostMgr::OnSaveGame(const MsgArgs& /*_objs*/) {}

} // namespace game
