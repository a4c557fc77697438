// FlyRewardProxy: the flying bonus that drifts over the HUD, built by the main window on its child
// "FlyReward" (the bonus object, with its "Button" and one icon per kind under "Button/fly": "Bonus_1"
// income boost, "Bonus_2" speed boost, "Bonus_3" coins).
//
// Life of one bonus (game time throughout, so it stands still while the game's time scale is 0):
//   hidden     until the flying-bonus timer sends ShowFlyReward (BoostMgr: 60 s after the last one left)
//   entering   Show: from spawnPos to a drift target in 2 s; the kind is drawn among those whose boost is
//              not running (Coin offers 300 s of the map manager's income as it is at this moment)
//   drifting   every 7 s a 4-s wave to another target of posList, on the other side (x changes sign)
//   leaving    30 s after Show, a 2-s wave back to spawnPos on the side it is on; then Hide
//   hidden     Hide sends HideFlyReward, which lets the timer count again
// A tap at any visible moment hides it and opens the offer (FlyRewardWindow). With no income Show draws
// no kind and does not show the object; while BoostMgr says a bonus is out, the per-frame step shows it
// anyway, with the kind and amount it had.
//
// Points are in HUD units: 1 unit is kUnitPixels canvas units, and (0, 0) lies kOriginPixels above the
// centre of the bonus's parent (the HUD's full-screen root), so the targets stay between the counters and
// the buttons and spawnPos (4, -1) lies on the right edge. The depth (z) of the points is kept in the
// maths and not applied on screen.
//
// The proxy is owned by the main window; it listens to ShowFlyReward for its whole life and stops its
// tweens and its pending drift when it goes. OnOpen / OnClose / Update come from the window's hooks and
// its per-frame step. The run's thread only.
#pragma once

#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScopedListener.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/ui/FlyRewardType.h"

namespace game {

class FlyRewardProxy {
public:
  static constexpr float ANIM_TIME = 4.0f;                // seconds of one drift
  static constexpr float WAIT_TIME = 3.0f;                // seconds of rest after a drift
  static constexpr float Z_POS = 99.0f;                   // depth of every path point
  static constexpr float REWARD_DISAPPEAR_TIME = 30.0f;   // seconds on screen before it leaves
  static constexpr float ENTER_TIME = 2.0f;               // seconds of the entry and of the exit
  static constexpr int PATH_POINTS = 5;                   // points of every wave path
  static constexpr float COIN_SECONDS_OF_INCOME = 300.0f; // a Coin bonus offers this much income
  static constexpr float kUnitPixels = 60.0f;             // canvas units per HUD unit
  static constexpr float kOriginPixels = 150.0f;          // HUD unit (0, 0) lies this far above the centre

  explicit FlyRewardProxy(engine::GameObject& item);
  ~FlyRewardProxy();
  FlyRewardProxy(const FlyRewardProxy&) = delete;
  FlyRewardProxy& operator=(const FlyRewardProxy&) = delete;

  void OnOpen();
  void OnClose();
  void Update();

  void Show();
  void Hide();
  void OnRewardClick();
  void Reset();
  void RepeMove();
  void RandomPos();
  void RecycleMove();
  void StopAnim();
  [[nodiscard]] std::vector<glm::vec3> GetMovePath(const glm::vec3& StartVec, const glm::vec3& EndVec,
                                                   int number) const;
  [[nodiscard]] static float GetRamdomLength(int i);

  void OnShowFlyReward(const MsgArgs& _objs);

  // What the bonus is doing, for the HUD's tests and tools.
  [[nodiscard]] engine::GameObject* ItemGO() const { return m_itemGO.Get(); }
  [[nodiscard]] bool IsShown() const;
  [[nodiscard]] bool IsRecycle() const { return isRecycle; }
  [[nodiscard]] FlyRewardType CurRewardType() const { return curRewardType; }
  [[nodiscard]] double Reward() const { return reward; }
  [[nodiscard]] int Dir() const { return dir; }
  [[nodiscard]] const glm::vec3& RepePos() const { return repePos; }
  [[nodiscard]] const std::vector<glm::vec3>& PosList() const { return posList; }
  // The bonus's place in HUD units.
  [[nodiscard]] glm::vec3 Position() const;

private:
  engine::Routine DelayRepeMove();
  void MoveAlong(const std::vector<glm::vec3>& path, float duration, engine::Tween& handle);
  void SetPosition(const glm::vec3& hudPoint);

  engine::WeakRef<engine::GameObject> m_itemGO;
  int dir = 1;
  double startTime = 0; // game seconds when shown
  engine::WeakRef<engine::Button> btnReward;
  glm::vec3 spawnPos{4.0f, 0.0f, Z_POS};
  glm::vec3 repePos{2.0f, 3.0f, Z_POS};
  glm::vec3 offsetPos{0.0f, -1.0f, 0.0f};
  engine::Tween moveTW;
  engine::Tween repeTW;
  bool isRecycle = false;
  engine::RoutineHandle coDelay;
  double reward = 0;
  FlyRewardType curRewardType = FlyRewardType::Coin;
  std::vector<engine::WeakRef<engine::GameObject>> rewardModelList;
  std::vector<glm::vec3> posList{{2.0f, 3.0f, Z_POS}, {0.0f, 0.0f, 100.0f}, {2.0f, -3.0f, Z_POS}};
  engine::ScopedListener m_click;
  std::vector<glm::vec3> m_path; // reused by every wave
  MsgSubscriptions m_msgs;       // the bus listeners; declared last, so they go first
};

} // namespace game
