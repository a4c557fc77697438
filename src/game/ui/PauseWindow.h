// PauseWindow: a window with no controls and no behaviour beyond the window base; nothing in the mine opens it
// ("open PauseWindow" in an input script does). The run's thread only.
#pragma once

#include <string_view>

#include "game/ui/BaseWindow.h"

namespace game {

class PauseWindow : public BaseWindowWrapper<PauseWindow> {
public:
  static constexpr std::string_view kTypeName = "PauseWindow";
};

} // namespace game
