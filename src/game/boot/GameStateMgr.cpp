/*
 * Records the new state first, then closes the old windows and opens the new one, so code run by
 * those window calls already sees the new CurState.
 */
#include "game/boot/GameStateMgr.h"

#include "engine/core/Log.h"
#include "game/meta/BattleMgr.h"
#include "game/ui/WindowMgr.h"

namespace game {

std::string GameStateName(GameState state) {
  switch (state) {
  case GameState::None: return "None";
  case GameState::Loading: return "Loading";
  case GameState::Main: return "Main";
  case GameState::Battle: return "Battle";
  case GameState::GameOver: return "GameOver";
  }
  return std::to_string(static_cast<std::int32_t>(state));
}

void GameStateMgr::SwitchState(GameState state) {
  if (state == curState) {
    engine::Log::Error("The Same State, Please Check Code");
  }
  // Switching from Main to Main leaves both fields at Main, so the state before that is forgotten.
  preState = curState;
  curState = state;
  for (int group = 0; group <= 4; ++group) {
    WindowMgr::Instance().CloseGroupWindow(group);
  }
  switch (curState) {
  case GameState::None: return;
  case GameState::Loading: WindowMgr::Instance().OpenWindow("LoadingWindow"); return;
  case GameState::Main: WindowMgr::Instance().OpenWindow("MainWindow"); return;
  case GameState::Battle:
    WindowMgr::Instance().OpenWindow("BattleWindow");
    BattleMgr::Instance().StartBattle();
    return;
  case GameState::GameOver: WindowMgr::Instance().OpenWindow("GameOverWindow"); return;
  }
  // Each named state returns above, so only a value outside the enum gets here: 7 logs
  // "Undefined:7".
  engine::Log::Error("Undefined:" + GameStateName(curState));
}

} // namespace game
