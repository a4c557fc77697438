// LoadSceneMgr: switches scenes behind the loading state. The game itself has one scene and never calls
// it; it is kept complete for tools and for a game that grows a second scene.
//   LoadScene(name, next, true)   Loading, load at once, then `next`.
//   LoadScene(name, next, false)  Loading, load over the following frames (LoadingProgress is sent each
//                                 frame while the load is below 1), then `next`.
#pragma once

#include <string>

#include "engine/core/Routine.h"
#include "game/boot/GameState.h"
#include "game/frame/Singleton.h"

namespace game {

class LoadSceneMgr : public Singleton<LoadSceneMgr> {
public:
  void Init() {}
  void Clear() {}
  void LoadScene(const std::string& sceneName, GameState nextState, bool syn);
  void LoadSceneSyn(const std::string& sceneName, GameState nextState);
  engine::Routine LoadSceneAsyn(std::string sceneName, GameState nextState);

private:
  friend class Singleton<LoadSceneMgr>;
  LoadSceneMgr() = default;
};

} // namespace game
