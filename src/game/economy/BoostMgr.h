// BoostMgr: the timer of the flying bonus (a Singleton): 60 s after the last bonus has gone it asks for the
// next one.
//
//   counting (IsShowFly false): the frame time adds up; at 60 s -> IsShowFly true, the count restarts at 0,
//                               ShowFlyReward is sent (the flying-bonus component launches a bonus)
//   waiting  (IsShowFly true):  the timer stands still until HideFlyReward (the bonus flew away or was taken)
// So the first bonus comes 60 s after start-up and each next one 60 s after the previous one was hidden.
// Nothing is stored; every run starts counting at 0.
//
// Order: Init() at start-up (Launch: after SettingsMgr, before MapMgr) registers OnSaveGame (does nothing) and
// OnHideFlyReward; Clear() removes them. Update() first in every frame, before MapMgr::Update. The run's thread only.
#pragma once

#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/frame/Singleton.h"

namespace game {

class BoostMgr : public Singleton<BoostMgr> {
public:
  static constexpr float MAX_SHOW_FLY_TIME = 60.0f; // seconds

  void Init();
  void Clear();
  void Update() { UpdateFlyTime(); }

  [[nodiscard]] bool IsShowFly() const { return m_isShowFly; }
  void SetIsShowFly(bool value) { m_isShowFly = value; }
  [[nodiscard]] float CurShowFlyTime() const { return curShowFlyTime; }

  void OnHideFlyReward(const MsgArgs& _objs);
  void OnSaveGame(const MsgArgs& _objs);

private:
  friend class Singleton<BoostMgr>;
  BoostMgr() = default;

  void UpdateFlyTime();

  bool m_isShowFly = false;
  float curShowFlyTime = 0; // seconds towards the next bonus
  MsgSubscriptions m_msgs;  // the bus listeners; declared last, so they go first
};

} // namespace game
