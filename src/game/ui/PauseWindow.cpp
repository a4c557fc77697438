/*
 * Looks up the settings button once, listens to its click from InitMsg on, and drops that listener
 * in ClearMsg.
 */
#include "game/ui/PauseWindow.h"

#include "game/ui/ControlFinder.h"
#include "game/ui/SettingWindow.h"

namespace game {

void PauseWindow::InitCtrl() { btnSetting = FindControl<engine::Button>("Root/BG/btnSetting", "Button"); }

void PauseWindow::InitMsg() {
  m_settingClick = ListenClick(btnSetting.Get(), [] { WindowMgr::Instance().OpenWindow<SettingWindow>(); });
}

void PauseWindow::ClearMsg() { m_settingClick.Reset(); }

} // namespace game
