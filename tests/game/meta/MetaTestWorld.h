// A small world for the meta managers' tests: an in-memory store, a fixed clock (local time = UTC unless a
// test moves the offset), shop, sign and task rows that the test adds, and a log of the bus messages the meta
// managers send.
//
// The message log registers before any manager starts, so it sees each send before the managers' listeners
// run: its texts ("ScoreChange 15 15", "TaskValueChange BestScore") are in the order the sends began, and a
// send made by a listener appears after the send that caused it. Each test runs in a run of its own (the test
// main's), so the managers, the tables and the clock start new and go with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/prefs/PrefStore.h"
#include "game/boot/Launch.h"
#include "game/data/RefShop.h"
#include "game/data/RefSign.h"
#include "game/data/RefTask.h"
#include "game/economy/CurrencyMgr.h"
#include "game/frame/NumberText.h"
#include "game/frame/Send.h"
#include "game/meta/BattleMgr.h"
#include "game/meta/GradeMgr.h"
#include "game/meta/ScoreMgr.h"
#include "game/meta/SettingsMgr.h"
#include "game/meta/ShopMgr.h"
#include "game/meta/SignMgr.h"
#include "game/meta/TaskMgr.h"

namespace game::testing_meta {

using namespace std::chrono_literals;

// 2026-12-21 10:00:00 UTC.
inline std::chrono::sys_seconds Dec21At10() {
  return std::chrono::sys_days{std::chrono::year{2026} / 12 / 21} + std::chrono::hours{10};
}

class MessageLog {
public:
  MessageLog() { RegisterAll(kRecorded); }
  ~MessageLog() { UnregisterAll(kRecorded); }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  std::vector<std::string> sent;

private:
  template <SendType... Ts> struct Types {};
  static constexpr Types<SendType::GoldChange, SendType::ScoreChange, SendType::GradeChange, SendType::ExpChange,
                         SendType::SignDayChange, SendType::TryUnLockItem, SendType::UnLockItemSuccess,
                         SendType::UseItemChange, SendType::TaskComplete, SendType::TaskValueChange>
      kRecorded{};

  template <SendType... Ts> void RegisterAll(Types<Ts...>) {
    (Send::RegisterMsg(Ts, {this, &MessageLog::On<Ts>}), ...);
  }
  template <SendType... Ts> void UnregisterAll(Types<Ts...>) {
    (Send::UnregisterMsg(Ts, {this, &MessageLog::On<Ts>}), ...);
  }

  template <SendType T> void On(const MsgArgs& _objs) {
    std::string text(SendTypeName(T));
    for (std::size_t i = 0; i < _objs.Count(); ++i) {
      text += " ";
      if constexpr (T == SendType::GoldChange) {
        text += DoubleToText(_objs.Get<double>(i));
      } else if constexpr (T == SendType::TaskValueChange) {
        text += TableEnumName(_objs.Get<TaskType>(i));
      } else if constexpr (T == SendType::UnLockItemSuccess) {
        text += ShopStateName(_objs.Get<ShopItemState>(i));
      } else {
        text += std::to_string(_objs.Get<std::int32_t>(i));
      }
    }
    sent.push_back(text);
  }

  static std::string ShopStateName(ShopItemState state) {
    switch (state) {
    case ShopItemState::InUse: return "InUse";
    case ShopItemState::CanUse: return "CanUse";
    case ShopItemState::Lock: return "Lock";
    }
    return std::to_string(static_cast<int>(state));
  }
};

class MetaWorld : public testing::Test {
protected:
  MetaWorld() {
    engine::PrefStore::SetCurrent(m_store.get());
    engine::Clock::SetFixed(Dec21At10());
    engine::Clock::SetLocalOffset(std::chrono::minutes{0});
  }

  // The game's start-up sequence (Launch).
  static void StartUp() { Launch::InitLogic(); }

  static void AddShopItem(std::int32_t itemId, UnLockType type, std::int32_t param, std::string desc = "") {
    auto row = std::make_unique<RefShop>();
    row->ItemId = itemId;
    row->UnLockType = type;
    row->Param = param;
    row->Desc = std::move(desc);
    RefShop::cacheMap->Set(itemId, std::move(row));
  }
  static void AddSignDay(std::int32_t day, std::int32_t rewardNum) {
    auto row = std::make_unique<RefSign>();
    row->Day = day;
    row->RewardNum = rewardNum;
    RefSign::cacheMap->Set(day, std::move(row));
  }
  static void AddTask(std::int32_t taskId, TaskType type, std::int32_t condition) {
    auto row = std::make_unique<RefTask>();
    row->TaskId = taskId;
    row->TaskType = type;
    row->Condition = condition;
    RefTask::cacheMap->Set(taskId, std::move(row));
  }

  std::unique_ptr<engine::PrefStore> m_store = engine::PrefStore::InMemory();
  MessageLog m_messages;
};

} // namespace game::testing_meta
