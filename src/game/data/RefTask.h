// RefTask: one task of the "task" table (not loaded at start-up: the map stays empty and every lookup reports
// a missing row).
//
// Columns: TaskId (int, the key), TaskType (the counter the task watches), Condition (int: the value to reach).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/EngineContext.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefBase.h"
#include "game/data/RefEnums.h"

namespace game {

class RefTask final : public RefBase {
public:
  static constexpr std::string_view TypeName = "RefTask";
  static inline engine::RunLocal<RefMap<std::int32_t, RefTask>> cacheMap; // per run

  // The row of that task, or nullptr after the error "error RefTask key:" + id.
  [[nodiscard]] static const RefTask* GetRef(std::int32_t taskId);

  [[nodiscard]] std::string_view GetFirstKeyName() const override { return "TaskId"; }
  [[nodiscard]] std::string_view GetTypeFullName() const override { return TypeName; }
  void LoadByLine(const TableRow& _value, int _line) override;

  std::int32_t TaskId = 0;
  game::TaskType TaskType = game::TaskType::Nothing;
  std::int32_t Condition = 0;
};

} // namespace game
