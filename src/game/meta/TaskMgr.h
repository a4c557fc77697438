// TaskMgr: the tasks and their counters (a Singleton).
//
// Init builds one TaskInfo per row of the task table, in the table's order (a task already met completes
// during the build and sends TaskComplete), then listens to TaskValueChange: the tasks watching that
// TaskType read their counter again and complete when it reached their condition. Clear stops listening. The
// list is built once at start-up; a pointer from GetTaskInfo stays valid until the next InitList.
//
// The chain, all within one synchronous send: a counter's owner writes it and sends TaskValueChange; the tasks
// it completes send TaskComplete; ShopMgr unlocks the items waiting for them (UnLockItemSuccess). Launch
// initialises ShopMgr before TaskMgr so the shop hears the tasks completed during the build. The run's thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/RefEnums.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/frame/Singleton.h"
#include "game/meta/TaskInfo.h"

namespace game {

class TaskMgr : public Singleton<TaskMgr> {
public:
  void Init();
  void Clear();
  void InitList();

  // The first task with that id, or nullptr.
  [[nodiscard]] TaskInfo* GetTaskInfo(std::int32_t taskId);
  // Whether that task is complete; false after "taskinfo is null:" + id when there is no such task.
  [[nodiscard]] bool TaskHasComplete(std::int32_t taskId);
  // Writes the counter under the TaskType's name, then sends TaskValueChange with the type.
  void TaskValueChange(TaskType taskType, std::int32_t value);

  // TaskValueChange: TaskType whose counter changed.
  void OnTaskValueChange(const MsgArgs& _objs);

  [[nodiscard]] const std::vector<TaskInfo>& TaskInfoList() const { return taskInfoList; }

private:
  friend class Singleton<TaskMgr>;
  TaskMgr() = default;

  void InitMsg();
  void ClearMsg();

  std::vector<TaskInfo> taskInfoList;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game
