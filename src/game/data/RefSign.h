// RefSign: one day of the daily sign-in calendar, "sign" table (not loaded at start-up: the map stays empty
// and every lookup reports a missing row).
//
// Columns: Day (int, the key), RewardType (Coin / Item), RewardNum (int: the amount, paid in gold).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/EngineContext.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefBase.h"
#include "game/data/RefEnums.h"

namespace game {

class RefSign final : public RefBase {
public:
  static constexpr std::string_view TypeName = "RefSign";
  static inline engine::RunLocal<RefMap<std::int32_t, RefSign>> cacheMap; // per run

  // The row of that day, or nullptr after the error "error RefSign key:" + day.
  [[nodiscard]] static const RefSign* GetRef(std::int32_t day);

  [[nodiscard]] std::string_view GetFirstKeyName() const override { return "Day"; }
  [[nodiscard]] std::string_view GetTypeFullName() const override { return TypeName; }
  void LoadByLine(const TableRow& _value, int _line) override;

  std::int32_t Day = 0;
  game::RewardType RewardType = game::RewardType::Coin;
  std::int32_t RewardNum = 0;
};

} // namespace game
