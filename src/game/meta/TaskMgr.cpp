/*
 * Saves task counters and passes each change on to the tasks that watch it. TaskValueChange stores
 * the number and sends a message; OnTaskValueChange, subscribed by Init, picks the matching tasks
 * by the type it carries. Init fills the list before it subscribes, so the handler starts with a
 * complete list.
 */
#include "game/meta/TaskMgr.h"

#include "engine/core/Log.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"

namespace game {

void TaskMgr::Init() {
  InitList();
  InitMsg();
}

void TaskMgr::Clear() { ClearMsg(); }

void TaskMgr::InitMsg() { m_msgs.Subscribe({{SendType::TaskValueChange, {this, &TaskMgr::OnTaskValueChange}}}); }

void TaskMgr::ClearMsg() { m_msgs.Unsubscribe(); }

void TaskMgr::InitList() {
  // Clearing first makes a repeated call rebuild the list instead of adding every task twice.
  taskInfoList.clear();
  taskInfoList.reserve(RefTask::cacheMap->Count());
  for (const auto& [taskId, row] : *RefTask::cacheMap) {
    // Built before it joins the list: a task that completes here is not yet among the tasks its listeners see.
    TaskInfo info(*row);
    taskInfoList.push_back(info);
  }
}

TaskInfo* TaskMgr::GetTaskInfo(std::int32_t taskId) {
  for (TaskInfo& task : taskInfoList) {
    if (task.TaskId() == taskId) {
      return &task;
    }
  }
  return nullptr;
}

bool TaskMgr::TaskHasComplete(std::int32_t taskId) {
  const TaskInfo* task = GetTaskInfo(taskId);
  if (task == nullptr) {
    engine::Log::Error("taskinfo is null:" + std::to_string(taskId));
    return false;
  }
  return task->GetTaskState() == TaskState::Complete;
}

void TaskMgr::TaskValueChange(TaskType taskType, std::int32_t value) {
  // The save comes before the send because the message carries only the type; a listener has to
  // find the new value in the save.
  LocalSave::SetInt(taskType, value);
  Send::SendMsg(SendType::TaskValueChange, {taskType});
}

void TaskMgr::OnTaskValueChange(const MsgArgs& _objs) {
  const TaskType taskType = _objs.Get<TaskType>(0);
  for (TaskInfo& task : taskInfoList) {
    if (task.GetRefTask().TaskType == taskType) {
      task.Refresh();
    }
  }
}

} // namespace game
