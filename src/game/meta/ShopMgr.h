// ShopMgr: the shop's items and the item in use (a Singleton).
//
// Init builds one ShopItemInfo per row of the shop table, in the table's order, then listens to
// TryUnLockItem (unlock the item with that id when its condition holds) and TaskComplete (unlock every item
// waiting for that task, condition or not). Clear stops listening. The list is built once at start-up; a
// pointer from GetItemInfo stays valid until the next InitList.
//
// Stored: "UseItemID", integer, 0 when absent: the item in use. Setting UseItemId writes it, refreshes every
// item's state (the old item in use becomes CanUse again, the new one InUse) and sends UseItemChange with the
// id.
//
// Launch initialises it before TaskMgr, so the shop hears the tasks that complete while TaskMgr builds its
// list. Gold conditions read the wallet (CurrencyMgr). The run's thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/frame/Singleton.h"
#include "game/meta/ShopItemInfo.h"

namespace game {

class ShopMgr : public Singleton<ShopMgr> {
public:
  static constexpr std::string_view USE_ITEM_ID = "UseItemID";

  void Init();
  void Clear();
  void InitList();

  [[nodiscard]] std::int32_t UseItemId() const;
  void SetUseItemId(std::int32_t value);

  // The first item with that id, or nullptr.
  [[nodiscard]] ShopItemInfo* GetItemInfo(std::int32_t itemId);
  // Unlocks the item when it exists and its condition holds; logs "iteminfo is null:" or "Condition is Fail:".
  void TryUnLockItem(std::int32_t itemId);
  // Whether any item is new to the player (ShopItemInfo::HasNewItem).
  [[nodiscard]] bool HasNewItem() const;

  // TryUnLockItem: int item id.
  void OnUnLockItem(const MsgArgs& _objs);
  // TaskComplete: int task id.
  void OnTaskComplete(const MsgArgs& _objs);

  [[nodiscard]] const std::vector<ShopItemInfo>& ItemInfoList() const { return itemInfoList; }

private:
  friend class Singleton<ShopMgr>;
  ShopMgr() = default;

  void InitMsg();
  void ClearMsg();

  std::vector<ShopItemInfo> itemInfoList;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game
