// ShopItemInfo: one item of the shop, built from its row of the shop table (RefShop), with its state.
//
// An item is Lock until its unlock condition is met and someone unlocks it; then CanUse; the one item whose
// id is stored under "UseItemID" (0 when nothing is stored) is InUse whatever its flag says. The state is
// computed from the store when the item is built and by Refresh (after an unlock, or when the item in use
// changes, ShopMgr).
//
// Unlock conditions, by the row's UnLockType: None is always met; Gold when the wallet holds at least Param
// (CurrencyMgr; unlocking spends nothing); Task when the task with id Param is complete (TaskMgr). Stored per item:
//   "UnLockItemId" + id   boolean, false when absent: unlocked
//   "NewItemId" + id      integer, 1 (the default) while the player has not seen the item; only read here
// TryUnLockItem only asks: it sends TryUnLockItem and ShopMgr's listener does the unlocking during that send.
// UnLock writes the flag, refreshes and sends UnLockItemSuccess with the new state.
//
// The row is the shop table's, not owned; the tables live for the whole run. The run's thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/RefShop.h"

namespace game {

enum class ShopItemState : std::int32_t { InUse = 0, CanUse = 1, Lock = 2 };
enum class UnLockItemResult : std::int32_t { Unlocked = 0, Fail = 1, Success = 2 };

class ShopItemInfo {
public:
  static constexpr std::string_view UNLOCK_KEY = "UnLockItemId";
  static constexpr std::string_view NEW_ITEM_KEY = "NewItemId";

  explicit ShopItemInfo(const RefShop& _refShop);

  void Refresh();
  void UnLock();
  [[nodiscard]] bool CanUnLock() const;
  // Unlocked when the item is not locked; otherwise Success (after sending TryUnLockItem) or Fail.
  UnLockItemResult TryUnLockItem();

  // The row's Desc filled with the condition: the task's Condition, the gold Param, or nothing.
  [[nodiscard]] std::string GetDesc() const;
  // "<color=#00FF00>{0}</color>/{1}" (condition met) or "<color=#FF0000>{0}</color>/{1}" (not met), filled with
  // the task's counter and condition or the wallet's gold and Param; empty for None.
  [[nodiscard]] std::string GetProgress() const;
  // CanUse and "NewItemId" + id reads 1.
  [[nodiscard]] bool HasNewItem() const;
  // Reads the item's "NewItemId" flag (default 0) and does nothing with it; nothing calls it.
  void FindItem() const;

  [[nodiscard]] const RefShop& GetRefShop() const { return *refShop; }
  [[nodiscard]] std::int32_t ItemId() const { return refShop->ItemId; }
  [[nodiscard]] ShopItemState GetItemState() const { return itemState; }

private:
  [[nodiscard]] std::string UnLockKey() const;
  [[nodiscard]] std::string NewItemKey() const;

  const RefShop* refShop; // the table's row, never null
  ShopItemState itemState = ShopItemState::Lock;
};

} // namespace game
