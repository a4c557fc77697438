/*
 * Connects the two buttons to the rating prompt and to closing. InitMsg keeps a handle for each
 * listener and ClearMsg removes exactly those, so the buttons must have been found by InitCtrl
 * before either runs.
 */
#include "game/ui/RateWindow.h"

#include "game/data/ToolMgr.h"

namespace game {

void RateWindow::InitCtrl() {
  btnYes = FindControl<engine::Button>("Root/BG/btnYes", "Button");
  btnNo = FindControl<engine::Button>("Root/BG/btnNo", "Button");
}

void RateWindow::InitMsg() {
  if (engine::Button* button = btnYes.Get()) {
    m_yesHandle = button->AddListener([this] { OnYesClick(); });
  }
  if (engine::Button* button = btnNo.Get()) {
    m_noHandle = button->AddListener([this] { OnNoClick(); });
  }
}

void RateWindow::ClearMsg() {
  if (engine::Button* button = btnYes.Get()) {
    button->RemoveListener(m_yesHandle);
  }
  if (engine::Button* button = btnNo.Get()) {
    button->RemoveListener(m_noHandle);
  }
  // Both handles return to 0, their value before InitMsg first stored one.
  m_yesHandle = m_noHandle = 0;
}

void RateWindow::OnYesClick() {
  ToolMgr::Instance().ShowRate();
  WindowMgr::Instance().CloseWindow<RateWindow>();
}

void RateWindow::OnNoClick() { WindowMgr::Instance().CloseWindow<RateWindow>(); }

} // namespace game
