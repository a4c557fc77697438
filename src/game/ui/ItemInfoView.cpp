#include "game/ui/ItemInfoView.h"

#include "game/meta/ShopItemInfo.h"
#include "game/ui/ControlFinder.h"

namespace game {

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
  if (info == nullptr) {
    return;
  }
  if (engine::Text* label = txtDesc.Get()) {
    label->SetText(info->GetDesc());
  }
  if (engine::Text* label = txtProgress.Get()) {
    label->SetText(info->GetProgress());
  }
  if (engine::Button* button = btnUnLock.Get()) {
    button->gameObject().SetActive(info->GetItemState() == ShopItemState::Lock);
  }
}

void ItemInfoView::OnUnLockClick() {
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
