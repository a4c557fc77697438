// SendType: every message the bus carries (see Send.h), numbered 1 to 39; there is no value 0.
//
// Each value's comment gives the content of the message's argument list, in order, as the sender builds it
// (see MsgArgs.h) and as its listeners read it back. "empty" means the sender passes no values. The names are
// available as text (SendTypeName) for logs and tools; the numbers are fixed and never reused.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

enum class SendType : std::int32_t {
  TimeUpdate = 1,           // no sender
  LoadingProgress = 2,      // float progress 0..1
  SignChane = 3,            // no sender
  GradeChange = 4,          // int change (new grade - old grade), int new grade
  ExpChange = 5,            // int change, int current experience, int experience needed for the next grade
  GoldChange = 6,           // double change (new - old), double new gold
  ScoreChange = 7,          // int change, int new score
  RoleChange = 8,           // no sender
  SignDayChange = 9,        // int signed days
  TryUnLockItem = 10,       // int shop item id
  UnLockItemSuccess = 11,   // ShopItemState of the item after unlocking
  UseItemChange = 12,       // int item id
  TaskComplete = 13,        // int task id
  TaskValueChange = 14,     // TaskType whose value changed
  LangChange = 15,          // empty
  DiamondChange = 16,       // double change (new - old), double new diamonds
  UnlockNewArea = 17,       // empty
  PorterNumberChange = 18,  // empty
  MapChange = 19,           // empty
  SpeedBoostOpen = 20,      // bool boost on
  OpenBoost = 21,           // empty
  UpgradeInfoChange = 22,   // UpgradeType upgraded
  AnimalChange = 23,        // empty
  UnlockNewFloor = 24,      // empty
  UpgradeFloor = 25,        // empty
  ProductMoveComplete = 26, // int floor id, text ore id (SID), ProductInfo* the product itself
  FloorEarnCoin = 27,       // int floor id, double amount earned
  ProductInfoChange = 28,   // int floor id
  SaveGame = 29,            // no sender
  HideFlyReward = 30,       // empty
  ShowFlyReward = 31,       // empty
  IncomeBoostOpen = 32,     // bool boost on
  OpenIncomeBoost = 33,     // empty
  PointerDown = 34,         // empty
  Drag = 35,                // empty
  RefreshSpeed = 36,        // float speed factor (1 or 2)
  CheckTutorial = 37,       // TutorialType now current
  ProductRock = 38,         // empty
  ShowTipGold = 39,         // empty
};

inline constexpr std::array<std::pair<SendType, std::string_view>, 39> kSendTypeNames = {{
    {SendType::TimeUpdate, "TimeUpdate"},
    {SendType::LoadingProgress, "LoadingProgress"},
    {SendType::SignChane, "SignChane"},
    {SendType::GradeChange, "GradeChange"},
    {SendType::ExpChange, "ExpChange"},
    {SendType::GoldChange, "GoldChange"},
    {SendType::ScoreChange, "ScoreChange"},
    {SendType::RoleChange, "RoleChange"},
    {SendType::SignDayChange, "SignDayChange"},
    {SendType::TryUnLockItem, "TryUnLockItem"},
    {SendType::UnLockItemSuccess, "UnLockItemSuccess"},
    {SendType::UseItemChange, "UseItemChange"},
    {SendType::TaskComplete, "TaskComplete"},
    {SendType::TaskValueChange, "TaskValueChange"},
    {SendType::LangChange, "LangChange"},
    {SendType::DiamondChange, "DiamondChange"},
    {SendType::UnlockNewArea, "UnlockNewArea"},
    {SendType::PorterNumberChange, "PorterNumberChange"},
    {SendType::MapChange, "MapChange"},
    {SendType::SpeedBoostOpen, "SpeedBoostOpen"},
    {SendType::OpenBoost, "OpenBoost"},
    {SendType::UpgradeInfoChange, "UpgradeInfoChange"},
    {SendType::AnimalChange, "AnimalChange"},
    {SendType::UnlockNewFloor, "UnlockNewFloor"},
    {SendType::UpgradeFloor, "UpgradeFloor"},
    {SendType::ProductMoveComplete, "ProductMoveComplete"},
    {SendType::FloorEarnCoin, "FloorEarnCoin"},
    {SendType::ProductInfoChange, "ProductInfoChange"},
    {SendType::SaveGame, "SaveGame"},
    {SendType::HideFlyReward, "HideFlyReward"},
    {SendType::ShowFlyReward, "ShowFlyReward"},
    {SendType::IncomeBoostOpen, "IncomeBoostOpen"},
    {SendType::OpenIncomeBoost, "OpenIncomeBoost"},
    {SendType::PointerDown, "PointerDown"},
    {SendType::Drag, "Drag"},
    {SendType::RefreshSpeed, "RefreshSpeed"},
    {SendType::CheckTutorial, "CheckTutorial"},
    {SendType::ProductRock, "ProductRock"},
    {SendType::ShowTipGold, "ShowTipGold"},
}};

// The value's name ("GoldChange"); empty for a number that is no message type.
constexpr std::string_view SendTypeName(SendType type) {
  for (const auto& [value, name] : kSendTypeNames) {
    if (value == type) {
      return name;
    }
  }
  return {};
}

} // namespace game
