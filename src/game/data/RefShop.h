// RefShop: one shop item of the "shop" table (loaded at start-up).
//
// Columns: ItemId (int, the key), UnLockType (None / Gold / Task), Param (int: the gold amount to reach, or the
// id of the task to complete), Desc (a format string; {0} is filled with Param or the task's condition).
// Rows live in `cacheMap`, filled once by RefDataMgr.InitBasic and never changed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EngineContext.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefBase.h"
#include "game/data/RefEnums.h"

namespace game {

class RefShop final : public RefBase {
public:
  static constexpr std::string_view TypeName = "RefShop";
  static inline engine::RunLocal<RefMap<std::int32_t, RefShop>> cacheMap; // per run

  // The row of that item, or nullptr after the error "error RefShop key:" + id.
  [[nodiscard]] static const RefShop* GetRef(std::int32_t itemID);

  [[nodiscard]] std::string_view GetFirstKeyName() const override { return "ItemId"; }
  [[nodiscard]] std::string_view GetTypeFullName() const override { return TypeName; }
  void LoadByLine(const TableRow& _value, int _line) override;

  std::int32_t ItemId = 0;
  game::UnLockType UnLockType = game::UnLockType::None;
  std::int32_t Param = 0;
  std::string Desc;
};

} // namespace game
