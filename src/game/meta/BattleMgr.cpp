/*
 * Tells PlayerMgr first, then records that the battle is running.
 */
#include "game/meta/BattleMgr.h"

#include "game/meta/PlayerMgr.h"

namespace game {

void BattleMgr::StartBattle() {
  PlayerMgr::Instance().StartBattle();
  state = BattleState::Game;
}

} // namespace game
