// SettingWindow: a window with no controls and no behaviour beyond the window base; nothing in the mine opens it
// ("open SettingWindow" in an input script does). The run's thread only.
#pragma once

#include <string_view>

#include "game/ui/BaseWindow.h"

namespace game {

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
public:
  static constexpr std::string_view kTypeName = "SettingWindow";
};

} // namespace game
