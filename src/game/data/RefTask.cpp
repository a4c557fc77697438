/*
 * Finds task rows by id in the run's map and reads one table line into a row; callers must handle
 * nullptr for an unknown id.
 */
#include "game/data/RefTask.h"

namespace game {

const RefTask* RefTask::GetRef(std::int32_t taskId) {
  if (const auto* row = cacheMap->Find(taskId)) {
    return row->get();
  }
  engine::Log::Error("error RefTask key:" + std::to_string(taskId));
  return nullptr;
}

void RefTask::LoadByLine(const TableRow& _value, int _line) {
  RefBase::LoadByLine(_value, _line);
  TaskId = GetInt("TaskId");
  TaskType = GetEnum<game::TaskType>("TaskType");
  Condition = GetInt("Condition");
}

} // namespace game
