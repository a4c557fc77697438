// RefEnums: the enumerations that the reference tables hold.
//
//   UnLockType  how a shop item unlocks (shop table, "UnLockType"): by nothing, by a gold amount, by a task.
//   RewardType  what a sign-in day pays (sign table, "RewardType"); the sign-in pays gold for either.
//   TaskType    the counter a task watches (task table, "TaskType"); the names are also stored keys
//               ("BestScore", "SignInDay", ...).
// Cells give them by name (any letter case) or by number; see TableEnum.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "game/frame/TableEnum.h"

namespace game {

enum class UnLockType : std::int32_t { None = 0, Gold = 1, Task = 2 };
enum class RewardType : std::int32_t { Coin = 0, Item = 1 };
enum class TaskType : std::int32_t {
  Nothing = 0,
  SignInDay = 1,
  GradeNum = 2,
  BestScore = 3,
  GameTimes = 4,
  ReliveTimes = 5,
};

template <> struct TableEnum<UnLockType> {
  static constexpr std::string_view TypeName = "UnLockType";
  static constexpr std::array<std::pair<std::string_view, UnLockType>, 3> Members = {{
      {"None", UnLockType::None},
      {"Gold", UnLockType::Gold},
      {"Task", UnLockType::Task},
  }};
};

template <> struct TableEnum<RewardType> {
  static constexpr std::string_view TypeName = "RewardType";
  static constexpr std::array<std::pair<std::string_view, RewardType>, 2> Members = {{
      {"Coin", RewardType::Coin},
      {"Item", RewardType::Item},
  }};
};

template <> struct TableEnum<TaskType> {
  static constexpr std::string_view TypeName = "TaskType";
  static constexpr std::array<std::pair<std::string_view, TaskType>, 6> Members = {{
      {"Nothing", TaskType::Nothing},
      {"SignInDay", TaskType::SignInDay},
      {"GradeNum", TaskType::GradeNum},
      {"BestScore", TaskType::BestScore},
      {"GameTimes", TaskType::GameTimes},
      {"ReliveTimes", TaskType::ReliveTimes},
  }};
};

} // namespace game
