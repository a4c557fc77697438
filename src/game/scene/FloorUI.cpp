/*
 * Shows one floor's level, upgrade cost and income, and sells upgrades for it. SetData stores the
 * pointer, Refresh copies the floor's values into the controls, and a click checks CanUpgrade,
 * upgrades and refreshes again. Until a floor is set, Refresh and clicks do nothing.
 */
#include "game/scene/FloorUI.h"

#include <string>

#include "engine/core/Log.h"
#include "game/economy/FloorInfo.h"
#include "game/frame/Util.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/VornMsgTipWindow.h"

namespace game {

namespace {

using Util::SetShown;

} // namespace

FloorUI::FloorUI(engine::GameObject* go) : m_itemGO(go) {
  if (go == nullptr) {
    engine::Log::Error("FloorUI: the floor has no child \"FloorUI\"; the floor shows no panel");
    return;
  }
  // The parent's name makes the log prefix tell floors apart; a panel without a parent logs as
  // plain "FloorUI".
  const engine::Transform* floor = go->transform().Parent();
  const ControlFinder controls(*go,
                               "FloorUI" + (floor != nullptr ? " of " + floor->gameObject().Name() : std::string()),
                               "; the panel goes on without it");
  btnUpgrade = controls.Find<engine::Button>("upgrade", "Button");
  txtLevel = controls.Find<engine::Text>("upgrade/Lv", "Text");
  txtCost.SetLabel(controls.Find<engine::Text>("upgrade/txtCost", "Text"));
  imgLack = controls.Find<engine::Image>("upgrade/imgLack", "Image");
  imgArrow = controls.Find<engine::Image>("upgrade/arrow", "Image");
  txtIncome.SetLabel(controls.Find<engine::Text>("txtIncome", "Text"));
  m_click = ListenClick(btnUpgrade.Get(), [this] { OnBtnUpgradeClick(); });
}

void FloorUI::Refresh() {
  if (info == nullptr) {
    return;
  }
  const int level = info->Level();
  // The text depends on the level alone, so it is rebuilt only when the level differs, even after
  // SetData switched floors. The start value -1 lets level 0 be written.
  if (engine::Text* label = txtLevel.Get(); label != nullptr && level != m_shownLevel) {
    m_shownLevel = level;
    label->SetText("Lv." + std::to_string(level));
  }
  if (level >= FloorInfo::MaxLevel) {
    txtCost.ShowWord("Max");
  } else {
    txtCost.ShowAmount(info->GetUpgradeCost());
  }
  txtIncome.ShowAmount(info->GetPerSecondIncome(), false, "/s");
  if (engine::Button* button = btnUpgrade.Get()) {
    // Stays clickable when diamonds are short, since OnBtnUpgradeClick shows the tip in that case;
    // tying it to CanUpgrade would make the tip unreachable.
    button->SetInteractable(level < FloorInfo::MaxLevel);
  }
  const bool canUpgrade = info->CanUpgrade();
  SetShown(imgLack.Get(), !canUpgrade);
  SetShown(imgArrow.Get(), canUpgrade);
}

void FloorUI::OnBtnUpgradeClick() {
  if (info == nullptr) {
    return;
  }
  if (info->CanUpgrade()) {
    info->Upgrade(false);
    Refresh();
  } else {
    VornMsgTipWindow::Instance().ShowTip("Diamond not enough");
  }
}

} // namespace game
