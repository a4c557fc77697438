// OpenWindowByName: the input script's `open WINDOW` — opens a window by its class name, the way the game
// would open it, for tests and screenshots.
//
// Windows whose opening takes data open through their own OpenWindow: GoldItemWindow draws its amount,
// VornMsgTipWindow shows "No Ad Ready!", FlyRewardWindow offers coins (300 s of the current income) or,
// as "FlyRewardWindow:Boost" / "FlyRewardWindow:IncomeBoost", that boost. Every other name goes to the
// window manager as it is. False when no window of that name can be made (the manager has logged why).
// The run's thread only.
#pragma once

#include <string_view>

namespace game {

bool OpenWindowByName(std::string_view name);

} // namespace game
