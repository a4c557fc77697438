/*
 * Displays one sign-in day and lets the player claim it. The constructor finds the controls and
 * attaches the clicks once; SetData then assigns a day and paints it. Clicks act on whichever day
 * is assigned at that moment, and a cleared view ignores them.
 */
#include "game/ui/SignItemView.h"

#include <string>

#include "game/frame/Util.h"
#include "game/meta/SignInfo.h"
#include "game/meta/SignMgr.h"
#include "game/ui/ControlFinder.h"

namespace game {

namespace {

using Util::SetShown;

} // namespace

// The finder is given the day's object name and a closing phrase for its messages. Each control is
// optional: later code checks every text before writing to it.
SignItemView::SignItemView(engine::GameObject& day) : signGo(&day) {
  const ControlFinder controls(day, "SignItemView " + day.Name(), "; the day goes on without it");
  btnCanGet = controls.Find<engine::Button>("btnCanGet", "Button");
  btnLock = controls.Find<engine::Button>("btnLock", "Button");
  imgGet = controls.Find<engine::Image>("imgGet", "Image");
  txtDay = controls.Find<engine::Text>("txtDay", "Text");
  txtReward = controls.Find<engine::Text>("txtReward", "Text");
  m_getClick = ListenClick(btnCanGet.Get(), [this] { OnGetClick(); });
  m_lockClick = ListenClick(btnLock.Get(), [this] { OnLockClick(); });
}

void SignItemView::SetData(SignInfo* info) {
  signInfo = info;
  if (engine::GameObject* go = signGo.Get()) {
    go->SetActive(true);
  }
  Refresh();
}

void SignItemView::ClearData() {
  signInfo = nullptr;
  if (engine::GameObject* go = signGo.Get()) {
    go->SetActive(false);
  }
}

void SignItemView::Refresh() {
  if (signInfo == nullptr) {
    return;
  }
  // The state is read once and compared three times, so at most one of the three controls is
  // shown, and a state matching none of them hides all three.
  const SignState state = signInfo->GetSignState();
  SetShown(btnCanGet.Get(), state == SignState::CanSign);
  SetShown(btnLock.Get(), state == SignState::SignLock);
  SetShown(imgGet.Get(), state == SignState::Signed);
  if (engine::Text* label = txtReward.Get()) {
    label->SetText(std::to_string(signInfo->GetRefSign().RewardNum));
  }
  if (engine::Text* label = txtDay.Get()) {
    // For day 3 paying 200 the labels read "Day 3" and "200".
    label->SetText("Day " + std::to_string(signInfo->Day()));
  }
}

void SignItemView::OnGetClick() {
  if (signInfo == nullptr) {
    return;
  }
  SignMgr::Instance().TrySign(signInfo->Day());
  // Repaints whatever TrySign did, since its result is not examined here; the button and the
  // signed mark follow the state the day now has.
  Refresh();
}

} // namespace game
