// ShopWindow: the shop's items, one ShopItemView per row of the shop table (ShopMgr's list).
//
// Controls: "Panel/items" holds the list; "Panel/items/item" is the hidden prototype entry (a ShopItem
// part, ui/Prefab/ShopItem); "btnClose" closes the window; "Info" is the item information panel
// (ItemInfoView), shown when a locked item is pressed. Opening, UseItemChange and UnLockItemSuccess rebuild
// the list: view i shows item i (new entries are copies of the part, on a grid of three columns), views
// past the last item are hidden. Nothing in the mine opens it ("open ShopWindow" in an input script does).
// The run's thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScopedListener.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/ui/BaseWindow.h"
#include "game/ui/ItemInfoView.h"
#include "game/ui/ShopItemView.h"

namespace game {

class ShopWindow : public BaseWindowWrapper<ShopWindow> {
public:
  static constexpr std::string_view kTypeName = "ShopWindow";
  static constexpr int COLUMNS = 3;

  void InitCtrl() override;
  void OnPreOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  void RefreshList();
  void OnCloseClick();
  void OnUseItemChange(const MsgArgs& objs);
  void OnUnLockItem(const MsgArgs& objs);

  [[nodiscard]] const std::vector<std::unique_ptr<ShopItemView>>& ItemProxyList() const { return itemProxyList; }
  [[nodiscard]] ItemInfoView* InfoView() const { return m_infoView.get(); }

private:
  std::vector<std::unique_ptr<ShopItemView>> itemProxyList;
  engine::WeakRef<engine::GameObject> itemPrefab;
  engine::WeakRef<engine::GameObject> transListParent;
  engine::WeakRef<engine::Button> btnClose;
  std::unique_ptr<ItemInfoView> m_infoView;
  engine::ScopedListener m_closeClick;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game
