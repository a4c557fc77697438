/*
 * Wraps a scene load between two state switches, either within one call or as a routine spread
 * over frames.
 */
#include "game/boot/LoadSceneMgr.h"

#include "engine/core/Scene.h"
#include "game/boot/GameStateMgr.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/Send.h"

namespace game {

void LoadSceneMgr::LoadScene(const std::string& sceneName, GameState nextState, bool syn) {
  GameStateMgr::Instance().SwitchState(GameState::Loading);
  if (syn) {
    LoadSceneSyn(sceneName, nextState);
  } else {
    CoDelegator::StartRoutine(LoadSceneAsyn(sceneName, nextState));
  }
}

void LoadSceneMgr::LoadSceneSyn(const std::string& sceneName, GameState nextState) {
  engine::Scene::Active().LoadSceneNow(sceneName);
  GameStateMgr::Instance().SwitchState(nextState);
}

// The name is taken by value so the coroutine keeps its own copy after the caller's string is
// gone.
engine::Routine LoadSceneMgr::LoadSceneAsyn(std::string sceneName, GameState nextState) {
  const auto load = engine::Scene::Active().LoadSceneAsync(std::move(sceneName));
  // Progress 1 ends the loop unsent, so listeners never receive a final 1 from here.
  while (load->progress < 1.0f) {
    Send::SendMsg(SendType::LoadingProgress, {load->progress});
    co_await engine::NextFrame();
  }
  GameStateMgr::Instance().SwitchState(nextState);
}

} // namespace game
