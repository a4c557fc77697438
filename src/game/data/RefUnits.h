// RefUnits: one unit suffix of the "units" table (loaded at start-up).
//
// Columns: UnitsID (int, the key), Part (the suffix text). The row with key n - 1 names thousands to the
// power n: key 0 is "K", key 1 "M", and so on (ToolMgr.ACNum). Rows live in `cacheMap`, filled once by
// RefDataMgr.InitBasic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EngineContext.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefBase.h"

namespace game {

class RefUnits final : public RefBase {
public:
  static constexpr std::string_view TypeName = "RefUnits";
  static inline engine::RunLocal<RefMap<std::int32_t, RefUnits>> cacheMap; // per run

  // The row of that key, or nullptr after the error "error RefUnits key:" + key.
  [[nodiscard]] static const RefUnits* GetRef(std::int32_t key);

  [[nodiscard]] std::string_view GetFirstKeyName() const override { return "UnitsID"; }
  [[nodiscard]] std::string_view GetTypeFullName() const override { return TypeName; }
  void LoadByLine(const TableRow& _value, int _line) override;

  std::int32_t UnitsID = 0;
  std::string Part;
};

} // namespace game
