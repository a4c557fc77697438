/*
 * Works out whether a shop item is locked, usable or in use, and carries out its unlocking. The
 * state is cached, so after a change to the stored values behind it Refresh has to run. A player's
 * unlock goes in a circle: TryUnLockItem checks the condition and sends a message, ShopMgr answers
 * by calling UnLock, and that stores the flag and announces the new state. The description and
 * progress texts choose their numbers by the same UnLockType that the condition check uses.
 */
#include "game/meta/ShopItemInfo.h"

#include <array>

#include "engine/core/Log.h"
#include "game/data/RefTask.h"
#include "game/data/TextFormat.h"
#include "game/economy/CurrencyMgr.h"
#include "game/frame/LocalSave.h"
#include "game/frame/NumberText.h"
#include "game/frame/Send.h"
#include "game/meta/MetaSave.h"
#include "game/meta/ShopMgr.h"
#include "game/meta/TaskMgr.h"

namespace game {

namespace {

constexpr std::string_view PROGRESS_MET = "<color=#00FF00>{0}</color>/{1}";
constexpr std::string_view PROGRESS_NOT_MET = "<color=#FF0000>{0}</color>/{1}";

void ReportUndefinedType(UnLockType type) { engine::Log::Error("not define type:" + TableEnumName(type)); }

std::string Fill(std::string_view format, std::string first) {
  const std::array<std::string, 1> args{std::move(first)};
  return FormatComposite(format, args);
}

std::string Fill(std::string_view format, std::string first, std::string second) {
  const std::array<std::string, 2> args{std::move(first), std::move(second)};
  return FormatComposite(format, args);
}

} // namespace

ShopItemInfo::ShopItemInfo(const RefShop& _refShop) : refShop(&_refShop) { Refresh(); }

std::string ShopItemInfo::UnLockKey() const { return std::string(UNLOCK_KEY) + std::to_string(ItemId()); }
std::string ShopItemInfo::NewItemKey() const { return std::string(NEW_ITEM_KEY) + std::to_string(ItemId()); }

void ShopItemInfo::Refresh() {
  itemState = MetaSave::GetBool(UnLockKey(), false) ? ShopItemState::CanUse : ShopItemState::Lock;
  // Comes second so that it overrides the flag; in the other order the item in use would end up
  // CanUse or Lock.
  if (ShopMgr::Instance().UseItemId() == ItemId()) {
    itemState = ShopItemState::InUse;
  }
}

void ShopItemInfo::UnLock() {
  // The condition is not checked here, that is up to the caller. The flag has to be stored before
  // Refresh, which reads it back to leave Lock.
  LocalSave::SetBool(UnLockKey(), true);
  Refresh();
  Send::SendMsg(SendType::UnLockItemSuccess, {itemState});
}

bool ShopItemInfo::CanUnLock() const {
  switch (refShop->UnLockType) {
  case UnLockType::None: return true;
  case UnLockType::Task: return TaskMgr::Instance().TaskHasComplete(refShop->Param);
  case UnLockType::Gold: return CurrencyMgr::Instance().Gold() >= refShop->Param;
  }
  ReportUndefinedType(refShop->UnLockType);
  return false;
}

UnLockItemResult ShopItemInfo::TryUnLockItem() {
  if (itemState != ShopItemState::Lock) {
    return UnLockItemResult::Unlocked;
  }
  if (!CanUnLock()) {
    return UnLockItemResult::Fail;
  }
  // Success means that the request was sent; the listener tests the condition again before it
  // unlocks.
  Send::SendMsg(SendType::TryUnLockItem, {ItemId()});
  return UnLockItemResult::Success;
}

std::string ShopItemInfo::GetDesc() const {
  switch (refShop->UnLockType) {
  case UnLockType::Task: {
    // A missing task row has been reported by the lookup; the item then has no description.
    const RefTask* task = RefTask::GetRef(refShop->Param);
    return task == nullptr ? std::string() : Fill(refShop->Desc, std::to_string(task->Condition));
  }
  case UnLockType::Gold: return Fill(refShop->Desc, std::to_string(refShop->Param));
  case UnLockType::None: return refShop->Desc;
  }
  ReportUndefinedType(refShop->UnLockType);
  return {};
}

std::string ShopItemInfo::GetProgress() const {
  // The colour comes from the check that gates unlocking, so text and outcome agree: 80 gold
  // against a Param of 100 shows a red 80, then /100.
  const std::string_view format = CanUnLock() ? PROGRESS_MET : PROGRESS_NOT_MET;
  switch (refShop->UnLockType) {
  case UnLockType::Task: {
    const TaskInfo* task = TaskMgr::Instance().GetTaskInfo(refShop->Param);
    if (task == nullptr) {
      engine::Log::Error("taskinfo is null:" + std::to_string(refShop->Param));
      return {};
    }
    return Fill(format, std::to_string(task->CurValue()), std::to_string(task->GetRefTask().Condition));
  }
  case UnLockType::Gold:
    return Fill(format, DoubleToText(CurrencyMgr::Instance().Gold()), std::to_string(refShop->Param));
  case UnLockType::None: return {};
  }
  ReportUndefinedType(refShop->UnLockType);
  return {};
}

bool ShopItemInfo::HasNewItem() const {
  // Locked items and the one in use do not count. With nothing stored the default 1 makes a usable
  // item new.
  return itemState == ShopItemState::CanUse && MetaSave::GetInt(NewItemKey(), 1) == 1;
}

void ShopItemInfo::FindItem() const { static_cast<void>(MetaSave::GetInt(NewItemKey(), 0)); }

} // namespace game
