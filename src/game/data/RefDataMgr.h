// RefDataMgr: the game's table registry (a Singleton).
//
// InitBasic() is the start-up load that Launch runs before any manager's Init: the shop table into
// RefShop::cacheMap, the units table into RefUnits::cacheMap, then the language table into
// RefLanguage::cacheMap (the texts of every label). The game cannot be played without units or texts: when
// either table ends up with no rows, InitBasic notes a load failure and the start ends with status 2
// (engine/resources/LoadFailures.h). The sign and task tables are not loaded at start-up;
// their maps stay empty. Tables are loaded once and never reloaded. Init() is the same
// idea as a routine (logging its start and end), kept for a build that loads its tables over frames.
#pragma once

#include "game/data/BaseRefDataMgr.h"

namespace game {

class RefDataMgr : public BaseRefDataMgr<RefDataMgr> {
public:
  RefDataMgr() = default;

  void InitBasic();
  // A start-up load over frames that nothing uses today: its list of table loads is empty.
  engine::Routine Init();
};

} // namespace game
