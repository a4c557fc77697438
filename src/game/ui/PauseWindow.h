// PauseWindow: the paused game's window; nothing in the mine opens it ("open PauseWindow" in an input script
// does). Root/BG/btnSetting opens the settings window over it. The run's thread only.
#pragma once

#include <string_view>

#include "engine/ui/Button.h"
#include "engine/ui/ScopedListener.h"
#include "game/ui/BaseWindow.h"

namespace game {

class PauseWindow : public BaseWindowWrapper<PauseWindow> {
public:
  static constexpr std::string_view kTypeName = "PauseWindow";

  void InitCtrl() override;
  void InitMsg() override;
  void ClearMsg() override;

private:
  engine::WeakRef<engine::Button> btnSetting;
  engine::ScopedListener m_settingClick;
};

} // namespace game
