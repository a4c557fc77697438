/*
 * Shows one UpgradeInfo as a button group and turns presses back into calls on that model. The
 * constructor looks up the controls and hooks both listeners, SetData supplies the model, and
 * Refresh writes the model's current answers into the controls. Until SetData has given a model,
 * info is null and Refresh, a click and a finished advert change nothing. The click handlers do
 * not call Refresh themselves.
 */
#include "game/ui/main/UpgradeView.h"

#include <string>

#include "engine/core/Log.h"
#include "game/economy/TutorialMgr.h"
#include "game/economy/UpgradeInfo.h"
#include "game/frame/Util.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/NewWorkerWindow.h"
#include "game/ui/RewardAdRequest.h"
#include "game/ui/TapFeedback.h"

namespace game {

namespace {

using Util::SetShown;

} // namespace

UpgradeView::UpgradeView(engine::GameObject& group) : m_itemGO(&group) {
  btnClick = group.GetComponent<engine::Button>();
  if (!btnClick) {
    engine::Log::Error("UpgradeView " + group.Name() + ": no Button on the group object; it cannot be pressed");
  }
  const ControlFinder controls(group, "UpgradeView " + group.Name(), "; the button goes on without it");
  txtCost.SetLabel(controls.Find<engine::Text>("Button/Text", "Text"));
  imgLack = controls.Find<engine::Image>("Button/imgLack", "Image");
  btnAD = controls.Find<engine::Button>("btnAD", "Button");
  goAD = btnAD ? &btnAD->gameObject() : nullptr;
  m_click = ListenClick(btnClick.Get(), [this] { OnBtnClick(); });
  m_adClick = ListenClick(btnAD.Get(), [this] { OnBtnADClick(); });
}

void UpgradeView::SetData(UpgradeInfo* _info) {
  info = _info;
  Refresh();
}

void UpgradeView::Refresh() {
  if (info == nullptr) {
    return;
  }
  const bool canUpgrade = info->CanUpgrade();
  const bool costEnough = info->CostEnough();
  // "Max" when the upgrade is not possible: for Add that is the map's CanAddAnimal, for Merge its
  // CanMergeAnimal, for Income the last level, which is what CanUpgrade asks for each type.
  if (!canUpgrade) {
    txtCost.ShowWord("Max");
  } else {
    txtCost.ShowCost(info->GetCost());
  }
  // With the upgrade possible but too dear, the marker shows and the button still reacts, so the
  // press reaches the refusal feedback below. At "Max" the marker shows as well, but the button is
  // off.
  SetShown(imgLack.Get(), !(canUpgrade && costEnough));
  if (engine::Button* button = btnClick.Get()) {
    button->SetInteractable(canUpgrade);
  }
  if (engine::GameObject* ad = goAD.Get()) {
    ad->SetActive(!costEnough && canUpgrade && info->Level() > 0);
  }
}

void UpgradeView::OnBtnClick() {
  if (info == nullptr) {
    return;
  }
  if (info->CanUpgrade() && info->CostEnough()) {
    TapFeedback::Purchase();
    info->Upgrade(false);
  } else {
    TapFeedback::Refuse(btnClick.Get() != nullptr ? &btnClick->gameObject() : nullptr);
  }
  TutorialMgr& tutorial = TutorialMgr::Instance();
  if (tutorial.InTutorial(TutorialType::AddWorker)) {
    // A stored id other than 0 is left alone, so a repeated click opens the window again without
    // setting the step back to 1.
    if (tutorial.TutorialID() == 0) {
      tutorial.SetTutorialID(1);
    }
    NewWorkerWindow::Instance().OpenWindow(1);
  }
}

void UpgradeView::OnBtnADClick() {
  RequestRewardAD(
      "FreeUpgrade", [this] { SuccessAD(); }, nullptr);
}

void UpgradeView::SuccessAD() {
  if (info != nullptr) {
    info->Upgrade(true);
  }
}

} // namespace game
