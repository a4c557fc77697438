// FlyRewardType: what a flying bonus offers — free coins, the speed boost or the income boost. The names
// are also the rewarded-advert placements the offer asks for ("Coin", "Boost", "IncomeBoost").
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "game/frame/TableEnum.h"

namespace game {

enum class FlyRewardType : std::int32_t { Coin = 0, Boost = 1, IncomeBoost = 2 };

template <> struct TableEnum<FlyRewardType> {
  static constexpr std::string_view TypeName = "FlyRewardType";
  static constexpr std::array<std::pair<std::string_view, FlyRewardType>, 3> Members = {
      {{"Coin", FlyRewardType::Coin}, {"Boost", FlyRewardType::Boost}, {"IncomeBoost", FlyRewardType::IncomeBoost}}};
};

} // namespace game
