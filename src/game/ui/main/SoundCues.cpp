/*
 * Ties five bus messages to four sound names: Listen registers one handler per message in m_msgs,
 * both unlock messages share OnUnlock, and each handler ignores the message's arguments, so the
 * subscriptions are the only state kept here.
 */
#include "game/ui/main/SoundCues.h"

#include "game/frame/SoundMgr.h"

namespace game {

void SoundCues::Listen() {
  m_msgs.Subscribe({
      {SendType::UnlockNewArea, {this, &SoundCues::OnUnlock}},
      {SendType::UnlockNewFloor, {this, &SoundCues::OnUnlock}},
      {SendType::FloorEarnCoin, {this, &SoundCues::OnEarn}},
      {SendType::ProductRock, {this, &SoundCues::OnPickup}},
      {SendType::ProductMoveComplete, {this, &SoundCues::OnSell}},
  });
}

void SoundCues::OnUnlock(const MsgArgs& /*_objs*/) { SoundMgr::Play("unlock"); }
void SoundCues::OnEarn(const MsgArgs& /*_objs*/) { SoundMgr::Play("earn"); }
void SoundCues::OnPickup(const MsgArgs& /*_objs*/) { SoundMgr::Play("pickup"); }
void SoundCues::OnSell(const MsgArgs& /*_objs*/) { SoundMgr::Play("sell"); }

} // namespace game
