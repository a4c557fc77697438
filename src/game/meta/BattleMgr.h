// BattleMgr: the state of a battle (a Singleton). The state starts Wait and does not survive a restart.
//
// StartBattle, called by the game state manager when it enters Battle, tells PlayerMgr and sets Game. The
// mine game never enters Battle, and nothing sets Pause, WaitRevive or GameOver. Init, InitMsg, Clear and
// ClearMsg do nothing. The run's thread only.
#pragma once

#include <cstdint>

#include "game/frame/Singleton.h"

namespace game {

enum class BattleState : std::int32_t { Wait = 0, Game = 1, Pause = 2, WaitRevive = 3, GameOver = 4 };

class BattleMgr : public Singleton<BattleMgr> {
public:
  void Init() {}
  void InitMsg() {}
  void Clear() {}
  void ClearMsg() {}
  void StartBattle();

  [[nodiscard]] BattleState State() const { return state; }

private:
  friend class Singleton<BattleMgr>;
  BattleMgr() = default;

  BattleState state = BattleState::Wait;
};

} // namespace game
