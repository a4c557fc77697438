/*
 * Fills the shop's grid from ShopMgr's list and keeps its views in step with it. Opening and both
 * messages end in RefreshList, which reuses the views already made, copies the template only for
 * rows that have none yet, and never removes a view. InitMsg attaches what ClearMsg detaches.
 */
#include "game/ui/ShopWindow.h"

#include "game/frame/Send.h"
#include "game/meta/ShopMgr.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/ListItemCopy.h"

namespace game {

void ShopWindow::InitCtrl() {
  itemPrefab = FindChild("Panel/items/item");
  if (engine::GameObject* prototype = itemPrefab.Get()) {
    prototype->SetActive(false);
  }
  transListParent = FindChild("Panel/items");
  btnClose = FindControl<engine::Button>("btnClose", "Button");
  if (engine::GameObject* info = FindChild("Info")) {
    m_infoView = std::make_unique<ItemInfoView>(*info);
  }
}

void ShopWindow::OnPreOpen() { RefreshList(); }

void ShopWindow::InitMsg() {
  m_msgs.Subscribe({
      {SendType::UseItemChange, {this, &ShopWindow::OnUseItemChange}},
      {SendType::UnLockItemSuccess, {this, &ShopWindow::OnUnLockItem}},
  });
  m_closeClick = ListenClick(btnClose.Get(), [this] { OnCloseClick(); });
}

void ShopWindow::ClearMsg() {
  m_msgs.Unsubscribe();
  m_closeClick.Reset();
}

void ShopWindow::OnUseItemChange(const MsgArgs& /*objs*/) { RefreshList(); }
void ShopWindow::OnUnLockItem(const MsgArgs& /*objs*/) { RefreshList(); }

void ShopWindow::RefreshList() {
  ShopMgr& shop = ShopMgr::Instance();
  const std::vector<ShopItemInfo>& items = shop.ItemInfoList();
  engine::GameObject* prototype = itemPrefab.Get();
  engine::GameObject* parent = transListParent.Get();
  for (size_t i = 0; i < items.size(); ++i) {
    // With 5 items and 3 views, rows 0 to 2 reuse their views and rows 3 and 4 get copies; i also
    // tells MakeListItem the entry's index.
    if (i >= itemProxyList.size()) {
      engine::GameObject* copy =
          prototype != nullptr && parent != nullptr
              ? MakeListItem("ShopItem", parent->transform(), *prototype, static_cast<int>(i), COLUMNS, 12.0f)
              : nullptr;
      if (copy == nullptr) {
        // Going on would index itemProxyList past its end below.
        break;
      }
      // Without an "Info" child m_infoView is null, and pressing a locked item shows nothing.
      itemProxyList.push_back(std::make_unique<ShopItemView>(*copy, [this](ShopItemInfo* info) {
        if (m_infoView) {
          m_infoView->OpenInfo(info);
        }
      }));
    }
    // The list is read-only here, so the pointer the view needs is looked up by id.
    itemProxyList[i]->SetData(shop.GetItemInfo(items[i].ItemId())); // the same item, to act on
  }
  for (size_t i = items.size(); i < itemProxyList.size(); ++i) {
    itemProxyList[i]->ClearData();
  }
}

void ShopWindow::OnCloseClick() { WindowMgr::Instance().CloseWindow<ShopWindow>(); }

} // namespace game
