/*
 * Watches one stored counter and marks its task complete once the counter reaches the row's
 * condition.
 */
#include "game/meta/TaskInfo.h"

#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"
#include "game/meta/MetaSave.h"

namespace game {

TaskInfo::TaskInfo(const RefTask& _refTask) : refTask(&_refTask) { Refresh(); }

std::string TaskInfo::CompleteKey() const { return std::string(TASK_COMPLETE) + std::to_string(TaskId()); }

void TaskInfo::Refresh() {
  taskState = MetaSave::GetBool(CompleteKey(), false) ? TaskState::Complete : TaskState::Doing;
  SetCurValue(MetaSave::GetCount("TaskInfo", TableEnumName(refTask->TaskType)));
}

void TaskInfo::SetCurValue(std::int32_t value) {
  m_curValue = value;
  if (taskState == TaskState::Doing && value >= refTask->Condition) {
    CompleteTask();
  }
}

void TaskInfo::CompleteTask() {
  // Must come before Refresh, which reads this flag: still Doing with the condition met, it would
  // call CompleteTask again without end.
  LocalSave::SetBool(CompleteKey(), true);
  Refresh();
  Send::SendMsg(SendType::TaskComplete, {TaskId()});
}

} // namespace game
