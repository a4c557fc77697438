/*
 * Shows one shop item's texts in a panel and lets the player try to unlock it. OpenInfo keeps the
 * item pointer and fills the controls, and OnUnLockClick later uses that pointer, so the item must
 * outlive its time in the panel. Closing only hides the panel; the view and its listeners stay
 * ready for the next OpenInfo.
 */
#include "game/ui/ItemInfoView.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/core/Color.h"

#include "game/meta/ShopItemInfo.h"
#include "game/ui/ControlFinder.h"

namespace game {

namespace {

// Our labels draw size tags only, so the progress's colour tag ("<color=#00FF00>12</color>/40") becomes the
// label's colour and the tags go.
void ShowProgress(engine::Text& label, const std::string& progress) {
  constexpr std::string_view kOpen = "<color=";
  constexpr std::string_view kClose = "</color>";
  const size_t tagEnd = progress.find('>');
  const size_t close = progress.find(kClose);
  // The rfind from position 0 matches only a tag at the very start. Text without that tag, or with
  // its tags incomplete or out of order, is shown unchanged.
  if (progress.rfind(kOpen, 0) != 0 || tagEnd == std::string::npos || close == std::string::npos || close < tagEnd) {
    label.SetText(progress);
    return;
  }
  const std::string hex = progress.substr(kOpen.size(), tagEnd - kOpen.size());
  unsigned rgb = 0;
  const char* digits = hex.c_str() + 1;
  // Comparing the end pointer makes sure all six digits were hexadecimal, as from_chars stops at
  // the first that is not. Any other form of colour leaves the label's colour alone, but the tags
  // are still removed.
  if (hex.size() == 7 && hex[0] == '#' && std::from_chars(digits, digits + 6, rgb, 16).ptr == digits + 6) {
    label.SetColor(engine::Color::FromRgb(rgb));
  }
  // In "<color=#00FF00>12</color>/40" tagEnd is 14 and close is 17, so this joins the two
  // characters from 15, "12", with the rest from 25, "/40", into "12/40".
  label.SetText(progress.substr(tagEnd + 1, close - tagEnd - 1) + progress.substr(close + kClose.size()));
}

} // namespace

ItemInfoView::ItemInfoView(engine::GameObject& panel) : go(&panel) {
  const ControlFinder controls(panel, "ItemInfoView " + panel.Name(), "; the panel goes on without it");
  txtDesc = controls.Find<engine::Text>("Message/info", "Text");
  txtProgress = controls.Find<engine::Text>("Message/process", "Text");
  btnClose = controls.Find<engine::Button>("Button/btnOK", "Button");
  btnUnLock = controls.Find<engine::Button>("Button/btnUnlock", "Button");
  m_closeClick = ListenClick(btnClose.Get(), [this] { OnCloseClick(); });
  m_unlockClick = ListenClick(btnUnLock.Get(), [this] { OnUnLockClick(); });
  panel.SetActive(false);
}

bool ItemInfoView::IsShown() const {
  const engine::GameObject* panel = go.Get();
  return panel != nullptr && panel->ActiveSelf();
}

void ItemInfoView::OpenInfo(ShopItemInfo* info) {
  itemInfo = info;
  if (engine::GameObject* panel = go.Get()) {
    panel->SetActive(true);
  }
  // Without an item the panel is shown with its texts untouched, and an unlock click does nothing.
  if (info == nullptr) {
    return;
  }
  if (engine::Text* label = txtDesc.Get()) {
    label->SetText(info->GetDesc());
  }
  if (engine::Text* label = txtProgress.Get()) {
    ShowProgress(*label, info->GetProgress());
  }
  if (engine::Button* button = btnUnLock.Get()) {
    button->gameObject().SetActive(info->GetItemState() == ShopItemState::Lock);
  }
}

void ItemInfoView::OnUnLockClick() {
  // Any result other than Success leaves the panel open.
  if (itemInfo != nullptr && itemInfo->TryUnLockItem() == UnLockItemResult::Success) {
    OnCloseClick();
  }
}

void ItemInfoView::OnCloseClick() {
  if (engine::GameObject* panel = go.Get()) {
    panel->SetActive(false);
  }
}

} // namespace game
