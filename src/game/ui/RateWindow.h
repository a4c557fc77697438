// RateWindow: asks the player to rate the game; opened by the new-worker window after the third worker
// level. "Yes" ("Root/BG/btnYes") asks the platform for its rating prompt (ToolMgr::ShowRate) and
// closes the window; "No" ("Root/BG/btnNo") only closes it. The run's thread only.
#pragma once

#include <string_view>

#include "engine/ui/Button.h"
#include "game/ui/BaseWindow.h"

namespace game {

class RateWindow : public BaseWindowWrapper<RateWindow> {
public:
  static constexpr std::string_view kTypeName = "RateWindow";

  void InitCtrl() override;
  void InitMsg() override;
  void ClearMsg() override;
  void OnYesClick();
  void OnNoClick();

private:
  engine::WeakRef<engine::Button> btnYes;
  engine::WeakRef<engine::Button> btnNo;
  engine::Button::ClickEvent::Handle m_yesHandle = 0;
  engine::Button::ClickEvent::Handle m_noHandle = 0;
};

} // namespace game
