/*
 * Runs a timed notice: ShowTip sets the text and opens the window, Update counts frame time, and
 * the DelayClose routine does the closing. coDelay ties these together: while it is set, the count
 * stands still and the close button has no effect.
 */
#include "game/ui/VornMsgTipWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/data/LanguageMgr.h"
#include "game/data/RefLanguage.h"
#include "game/data/UtilText.h"
#include "game/sdkbundle/AdManager.h"
#include "game/ui/ControlFinder.h"

namespace game {

void VornMsgTipWindow::Install() {
  AdManager::SetNoAdTip([] { VornMsgTipWindow::Instance().ShowNoAdTip(); });
}

void VornMsgTipWindow::InitCtrl() {
  txtTitle = FindControl<engine::Text>("Root/imgBG/txtTitle", "Text");
  if (engine::GameObject* bg = FindChild("Root/imgBG")) {
    m_anim = bg->GetComponent<engine::Animator>(); // optional: the tip closes without its animation
  }
  btnClose = FindControl<engine::Button>("Root/btnClose", "Button");
}

void VornMsgTipWindow::ShowTip(std::string_view titleStr, std::vector<std::string> objs) {
  Util::SetTextFormat(txtTitle.Get(), titleStr, objs);
  // The notice goes to the log as well, in the game's own words (the key, formatted).
  engine::Log::Info(RefLanguage::GetValueParam(titleStr, LanguageMgr::ENGLISH, objs));
  WindowMgr::Instance().OpenWindow<VornMsgTipWindow>();
}

void VornMsgTipWindow::ShowNoAdTip() { ShowTip("No Ad Ready!"); }

void VornMsgTipWindow::OnPreOpen() { curTime = 0; }

void VornMsgTipWindow::OnOpen() {
  if (engine::Animator* anim = m_anim.Get()) {
    anim->Rebind();
  }
  // A close still pending from an earlier opening would stop the new count and shut the tip early.
  if (coDelay) {
    Routines().Stop(coDelay);
    coDelay = {};
  }
}

void VornMsgTipWindow::InitMsg() {
  m_closeClick = ListenClick(btnClose.Get(), [this] { OnCloseClick(); });
}

void VornMsgTipWindow::ClearMsg() { m_closeClick.Reset(); }

void VornMsgTipWindow::Update() {
  if (coDelay) {
    return;
  }
  // With frame times of 0.4 s the count reaches 1.6 on the fourth frame, and the close starts
  // there.
  curTime += engine::Time::DeltaTime();
  if (curTime >= closeTime) {
    curTime = 0;
    if (engine::Animator* anim = m_anim.Get()) {
      anim->SetTrigger("Close");
    }
    coDelay = Routines().Start(DelayClose());
  }
}

engine::Routine VornMsgTipWindow::DelayClose() {
  co_await engine::WaitForSeconds(CLOSE_DELAY);
  // Cleared before the window closes, so the handle no longer names the routine that is just
  // finishing.
  coDelay = {};
  WindowMgr::Instance().CloseWindow<VornMsgTipWindow>();
}

void VornMsgTipWindow::OnCloseClick() {
  if (!coDelay) {
    // Moving the count to its end sends the click down the same path as the timeout, with the
    // trigger and the delay.
    curTime = closeTime;
  }
}

} // namespace game
