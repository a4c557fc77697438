/*
 * Turns the shop table into a list of items and keeps their states in step with the store. Unlocks
 * arrive over the message bus by two paths: a request is checked against the item's condition,
 * while a completed task unlocks the items waiting for it directly. Both work on the list that
 * InitList fills.
 */
#include "game/meta/ShopMgr.h"

#include "engine/core/Log.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"
#include "game/meta/MetaSave.h"

namespace game {

void ShopMgr::Init() {
  // Filled before listening starts, so on a first Init no handler meets a half-built list.
  InitList();
  InitMsg();
}

void ShopMgr::Clear() { ClearMsg(); }

void ShopMgr::InitMsg() {
  m_msgs.Subscribe({
      {SendType::TryUnLockItem, {this, &ShopMgr::OnUnLockItem}},
      {SendType::TaskComplete, {this, &ShopMgr::OnTaskComplete}},
  });
}

void ShopMgr::ClearMsg() { m_msgs.Unsubscribe(); }

void ShopMgr::InitList() {
  itemInfoList.clear();
  itemInfoList.reserve(RefShop::cacheMap->Count());
  for (const auto& [itemId, row] : *RefShop::cacheMap) {
    // Built before it joins the list, so whatever its construction triggers sees the list as it was.
    ShopItemInfo info(*row);
    itemInfoList.push_back(info);
  }
}

std::int32_t ShopMgr::UseItemId() const { return MetaSave::GetInt(USE_ITEM_ID, 0); }

void ShopMgr::SetUseItemId(std::int32_t value) {
  // Written before the loop, because Refresh works out InUse from the stored id.
  LocalSave::SetInt(USE_ITEM_ID, value);
  // The item that was in use is CanUse again and the new one InUse, so the shop lets the player switch back.
  for (ShopItemInfo& item : itemInfoList) {
    item.Refresh();
  }
  Send::SendMsg(SendType::UseItemChange, {value});
}

ShopItemInfo* ShopMgr::GetItemInfo(std::int32_t itemId) {
  for (ShopItemInfo& item : itemInfoList) {
    if (item.ItemId() == itemId) {
      return &item;
    }
  }
  return nullptr;
}

void ShopMgr::TryUnLockItem(std::int32_t itemId) {
  ShopItemInfo* item = GetItemInfo(itemId);
  if (item == nullptr) {
    engine::Log::Error("iteminfo is null:" + std::to_string(itemId));
    return;
  }
  if (!item->CanUnLock()) {
    engine::Log::Error("Condition is Fail:" + std::to_string(itemId));
    return;
  }
  item->UnLock();
}

bool ShopMgr::HasNewItem() const {
  for (const ShopItemInfo& item : itemInfoList) {
    if (item.HasNewItem()) {
      return true;
    }
  }
  return false;
}

void ShopMgr::OnUnLockItem(const MsgArgs& _objs) { TryUnLockItem(_objs.Get<std::int32_t>(0)); }

void ShopMgr::OnTaskComplete(const MsgArgs& _objs) {
  const std::int32_t taskId = _objs.Get<std::int32_t>(0);
  for (ShopItemInfo& item : itemInfoList) {
    const RefShop& row = item.GetRefShop();
    // The type is tested too, because Param is an amount of gold for Gold items: one that needs 5
    // gold must not unlock when task 5 completes.
    if (row.UnLockType == UnLockType::Task && row.Param == taskId) {
      item.UnLock();
    }
  }
}

} // namespace game
