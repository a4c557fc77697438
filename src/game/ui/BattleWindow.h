// BattleWindow: the window of the Battle state (GameStateMgr opens it before the battle starts). It has
// no controls and no behaviour beyond the window base. The run's thread only.
#pragma once

#include <string_view>

#include "game/ui/BaseWindow.h"

namespace game {

class BattleWindow : public BaseWindowWrapper<BattleWindow> {
public:
  static constexpr std::string_view kTypeName = "BattleWindow";
};

} // namespace game
