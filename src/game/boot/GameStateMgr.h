// GameStateMgr: switches the app between its states. Every switch closes the window groups 0 to 4 and
// opens the new state's window (Loading → LoadingWindow, Main → MainWindow, Battle → BattleWindow and
// the battle, GameOver → GameOverWindow). Switching to the current state is reported and done again.
#pragma once

#include "game/boot/GameState.h"
#include "game/frame/Singleton.h"

namespace game {

class GameStateMgr : public Singleton<GameStateMgr> {
public:
  void Init() {}
  void Clear() {}
  void SwitchState(GameState state);

  [[nodiscard]] GameState CurState() const { return curState; }
  [[nodiscard]] GameState PreState() const { return preState; }

private:
  friend class Singleton<GameStateMgr>;
  GameStateMgr() = default;

  GameState curState = GameState::None;
  GameState preState = GameState::None;
};

} // namespace game
