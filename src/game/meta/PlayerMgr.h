// PlayerMgr: the player's hook into battles (a Singleton). Every operation does nothing for now; BattleMgr
// calls StartBattle when a battle starts. Launch does not initialise it.
#pragma once

#include "game/frame/Singleton.h"

namespace game {

class PlayerMgr : public Singleton<PlayerMgr> {
public:
  void Init() {}
  void InitMsg() {}
  void Clear() {}
  void ClearMsg() {}
  void StartBattle() {}
  void OnUpdate() {}

private:
  friend class Singleton<PlayerMgr>;
  PlayerMgr() = default;
};

} // namespace game
