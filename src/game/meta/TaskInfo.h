// TaskInfo: one task, built from its row of the task table (RefTask): a counter to watch and a value to reach.
//
// The counter is the integer stored under the name of the row's TaskType ("BestScore", "SignInDay",
// "GradeNum", ...; 0 when absent; a negative stored one reads and is written back as 0). Its owners write it (ScoreMgr,
// SignMgr); tasks only read it. A task is Doing until the counter reaches the row's Condition; then CompleteTask writes
// "TaskComplete" + id (boolean, false when absent), the state becomes Complete for good, and TaskComplete is sent with
// the id (the shop unlocks what waited for it). Refresh reads both values again and may complete the task; a task whose
// counter already meets its condition therefore completes when it is built.
//
// The row is the task table's, not owned. The run's thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/RefTask.h"

namespace game {

enum class TaskState : std::int32_t { Doing = 0, Complete = 1 };

class TaskInfo {
public:
  static constexpr std::string_view TASK_COMPLETE = "TaskComplete";

  explicit TaskInfo(const RefTask& _refTask);

  void Refresh();
  void CompleteTask();

  [[nodiscard]] std::int32_t CurValue() const { return m_curValue; }
  // Remembers the counter's value (it is not written back) and completes a Doing task that reached its
  // condition.
  void SetCurValue(std::int32_t value);

  [[nodiscard]] const RefTask& GetRefTask() const { return *refTask; }
  [[nodiscard]] std::int32_t TaskId() const { return refTask->TaskId; }
  [[nodiscard]] TaskState GetTaskState() const { return taskState; }

private:
  [[nodiscard]] std::string CompleteKey() const;

  const RefTask* refTask; // the table's row, never null
  TaskState taskState = TaskState::Doing;
  std::int32_t m_curValue = 0;
};

} // namespace game
