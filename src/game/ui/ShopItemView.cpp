/*
 * Ties one shop entry's button to the item it currently shows. SetData and ClearData swap the item
 * while the click listener stays attached for the view's whole life, so OnClick looks at the item
 * and its state afresh on each press.
 */
#include "game/ui/ShopItemView.h"

#include "engine/core/Log.h"
#include "game/meta/ShopItemInfo.h"
#include "game/meta/ShopMgr.h"
#include "game/ui/ControlFinder.h"

namespace game {

ShopItemView::ShopItemView(engine::GameObject& item, std::function<void(ShopItemInfo*)> onLocked)
    : itemGo(&item), m_onLocked(std::move(onLocked)) {
  btnClick = item.GetComponent<engine::Button>();
  if (!btnClick) {
    engine::Log::Error("ShopItemView " + item.Name() + ": no Button on the item object; it cannot be chosen");
  }
  // The listener captures this, which is why the view cannot be copied; m_click holds the
  // registration.
  m_click = ListenClick(btnClick.Get(), [this] { OnClick(); });
}

void ShopItemView::SetData(ShopItemInfo* info) {
  shopItemInfo = info;
  if (engine::GameObject* go = itemGo.Get()) {
    go->SetActive(true);
  }
}

void ShopItemView::ClearData() {
  shopItemInfo = nullptr;
  if (engine::GameObject* go = itemGo.Get()) {
    go->SetActive(false);
  }
}

void ShopItemView::OnClick() {
  if (shopItemInfo == nullptr) {
    return;
  }
  if (shopItemInfo->GetItemState() == ShopItemState::CanUse) {
    // Only the id is passed on; nothing in this view changes when an item is chosen.
    ShopMgr::Instance().SetUseItemId(shopItemInfo->ItemId());
  } else if (shopItemInfo->GetItemState() == ShopItemState::Lock && m_onLocked) {
    m_onLocked(shopItemInfo);
  }
}

} // namespace game
