// Tasks: counters read from the TaskType-named keys, completion at the condition, and the chain from a
// counter's change through the completed tasks to the shop items they unlock.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaTestWorld.h"
#include "engine/core/Log.h"

namespace game::testing_meta {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// The tests add task rows and seed counters, let TaskMgr build its list, and compare counters,
// completion flags and messages. Once a counter reaches its condition the task is complete for
// good, which a key such as TaskComplete3 remembers. The chain tests add the shop, sign-in and
// score managers, whose messages nest because listeners run during a send.
class TaskMgrTest : public MetaWorld {};

TEST_F(TaskMgrTest, EachTaskReadsTheCounterNamedAfterItsType) {
  const struct {
    TaskType type;
    const char* key;
    int stored;
  } cases[] = {
      {TaskType::Nothing, "Nothing", 1},     {TaskType::SignInDay, "SignInDay", 2},
      {TaskType::GradeNum, "GradeNum", 3},   {TaskType::BestScore, "BestScore", 4},
      {TaskType::GameTimes, "GameTimes", 5}, {TaskType::ReliveTimes, "ReliveTimes", -6},
  };
  int taskId = 10;
  for (const auto& c : cases) {
    // The ids run from 10 to 15 in the order of the cases. A condition of 100 is out of reach of
    // the stored counts, so no task completes and no flag is written.
    AddTask(taskId++, c.type, 100);
    m_store->SetInt(c.key, c.stored);
  }
  AddTask(taskId, TaskType::BestScore, 100); // a second task on the same counter
  TaskMgr::Instance().Init();

  taskId = 10;
  for (const auto& c : cases) {
    const TaskInfo* task = TaskMgr::Instance().GetTaskInfo(taskId++);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->CurValue(), std::max(c.stored, 0)) << c.key << ": a negative count reads 0";
    EXPECT_EQ(task->GetTaskState(), TaskState::Doing) << c.key;
  }
  EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(taskId)->CurValue(), 4);
  EXPECT_EQ(m_store->Entries().size(), 6u) << "tasks only read their counters";

  m_store->DeleteAll();
  // InitList builds the list anew and reads the counters again, which shows here because the store
  // has just been emptied.
  TaskMgr::Instance().InitList();
  EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(10)->CurValue(), 0) << "an absent counter reads 0";
}

TEST_F(TaskMgrTest, ATaskCompletesWhenItsCounterReachesTheCondition) {
  const struct {
    int value;
    TaskState state;
  } cases[] = {{4, TaskState::Doing}, {5, TaskState::Complete}, {6, TaskState::Complete}, {-5, TaskState::Doing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Flags and rows both go, because the pass with -5 follows two completed ones: a leftover
    // TaskComplete3 would make the task complete from the start.
    m_store->DeleteAll();
    RefTask::cacheMap->Clear();
    AddTask(3, TaskType::GameTimes, 5);
    AddTask(4, TaskType::ReliveTimes, 1); // another counter: never touched
    TaskMgr::Instance().Init();
    m_messages.sent.clear();

    // The value is the new count, not an amount to add. With a condition of 5, a count of 4 is
    // still Doing, while 5 and 6 complete the task.
    TaskMgr::Instance().TaskValueChange(TaskType::GameTimes, c.value);

    const int count = std::max(c.value, 0); // a negative count is read, and written back, as 0
    EXPECT_EQ(m_store->GetInt("GameTimes", -1), count);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(3)->GetTaskState(), c.state);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(3)->CurValue(), count);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(4)->GetTaskState(), TaskState::Doing);
    const bool complete = c.state == TaskState::Complete;
    // An unfinished task has no flag at all, rather than a stored 0.
    EXPECT_EQ(m_store->HasKey("TaskComplete3"), complete);
    EXPECT_EQ(m_store->GetInt("TaskComplete3", 0), complete ? 1 : 0);
    EXPECT_EQ(TaskMgr::Instance().TaskHasComplete(3), complete);
    std::vector<std::string> expected{"TaskValueChange GameTimes"};
    if (complete) {
      expected.push_back("TaskComplete 3");
    }
    EXPECT_EQ(m_messages.sent, expected);
  }
}

TEST_F(TaskMgrTest, ACompleteTaskStaysComplete) {
  AddTask(3, TaskType::GameTimes, 5);
  TaskMgr::Instance().Init();
  TaskMgr::Instance().TaskValueChange(TaskType::GameTimes, 5);
  m_messages.sent.clear();

  // Falling to 0 does not undo the completion, yet the counter keeps following: 5, 0, 9 ends at 9,
  // not at 14.
  TaskMgr::Instance().TaskValueChange(TaskType::GameTimes, 0);
  TaskMgr::Instance().TaskValueChange(TaskType::GameTimes, 9);
  EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(3)->GetTaskState(), TaskState::Complete);
  EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(3)->CurValue(), 9);
  EXPECT_EQ(m_messages.sent, (std::vector<std::string>{"TaskValueChange GameTimes", "TaskValueChange GameTimes"}))
      << "TaskComplete is sent once";

  // After a restart the stored flag alone makes it complete, whatever the counter says.
  m_store->SetInt("GameTimes", 0);
  TaskMgr::Instance().InitList();
  EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(3)->GetTaskState(), TaskState::Complete);
}

// An unknown id logs an error and counts as not complete. GetTaskInfo returns null for it, so a
// caller has to check.
TEST_F(TaskMgrTest, AMissingTaskIsReported) {
  TaskMgr::Instance().Init(); // start-up does not load the task table
  LogCapture log;
  EXPECT_FALSE(TaskMgr::Instance().TaskHasComplete(42));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "taskinfo is null:42"));
  EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(42), nullptr);
}

TEST_F(TaskMgrTest, StoredValuesOfTheWrongKindAreLoggedAndReadAsAbsent) {
  AddTask(3, TaskType::BestScore, 5);
  m_store->SetString("BestScore", "twelve");
  m_store->SetString("TaskComplete3", "yes");
  LogCapture log;
  TaskMgr::Instance().Init();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"BestScore\" is not an integer"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"TaskComplete3\" is not a boolean"));
  EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(3)->CurValue(), 0);
  EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(3)->GetTaskState(), TaskState::Doing);
}

// The whole chain, as start-up and play run it.
class MetaChainTest : public MetaWorld {
protected:
  // For an item of type Task the last argument is the id of the task it waits for: items 1 and 3
  // wait for task 7, item 2 for task 8. The rows have to be there before StartUp, when the
  // managers build their lists.
  MetaChainTest() {
    AddShopItem(0, UnLockType::None, 0);
    AddShopItem(1, UnLockType::Task, 7);
    AddShopItem(2, UnLockType::Task, 8);
    AddShopItem(3, UnLockType::Task, 7);
    AddTask(7, TaskType::SignInDay, 1);
    AddTask(8, TaskType::BestScore, 50);
    AddSignDay(1, 100);
    CurrencyMgr::Instance().SetGold(180);
    m_messages.sent.clear();
  }

  // Needs StartUp to have run and an id from 0 to 3, since the item is used without a null check.
  static ShopItemState StateOf(int itemId) { return ShopMgr::Instance().GetItemInfo(itemId)->GetItemState(); }
};

// Each step happens inside the send before it: the counter's message completes task 7, and
// TaskComplete unlocks items 1 and 3, before TrySign goes on to SignDayChange and the gold. Item 2
// waits for task 8 and stays locked.
TEST_F(MetaChainTest, SigningInCompletesTheTaskWhichUnlocksItsItemsBeforeSignDayChange) {
  StartUp();
  SignMgr::Instance().TrySign(1);
  EXPECT_EQ(m_messages.sent, (std::vector<std::string>{
                                 "TaskValueChange SignInDay",
                                 "TaskComplete 7",
                                 "UnLockItemSuccess CanUse",
                                 "UnLockItemSuccess CanUse",
                                 "SignDayChange 1",
                                 "GoldChange 100 280",
                             }));
  EXPECT_EQ(m_store->GetInt("UnLockItemId1", 0), 1);
  EXPECT_EQ(m_store->GetInt("UnLockItemId3", 0), 1);
  EXPECT_FALSE(m_store->HasKey("UnLockItemId2"));
  EXPECT_EQ(StateOf(1), ShopItemState::CanUse);
  EXPECT_EQ(StateOf(2), ShopItemState::Lock);
}

TEST_F(MetaChainTest, ANewBestScoreCompletesItsTaskBeforeScoreChange) {
  StartUp();
  // Starting from a known 0 makes the later change 60. That passes the 50 of task 8, which unlocks
  // item 2 alone.
  ScoreMgr::Instance().SetScore(0);
  m_messages.sent.clear();
  ScoreMgr::Instance().SetScore(60);
  EXPECT_EQ(m_messages.sent, (std::vector<std::string>{
                                 "TaskValueChange BestScore",
                                 "TaskComplete 8",
                                 "UnLockItemSuccess CanUse",
                                 "ScoreChange 60 60",
                             }));
  EXPECT_EQ(StateOf(2), ShopItemState::CanUse);
}

TEST_F(MetaChainTest, ATaskAlreadyMetCompletesAtStartUpAndTheShopHearsIt) {
  m_store->SetInt("SignInDay", 3);
  StartUp();
  // The counter was already 3 in the store, so no TaskValueChange is sent. The shop has to be
  // listening before the tasks are checked against their conditions, or it would miss
  // TaskComplete.
  EXPECT_EQ(m_messages.sent,
            (std::vector<std::string>{"TaskComplete 7", "UnLockItemSuccess CanUse", "UnLockItemSuccess CanUse"}));
  EXPECT_EQ(m_store->GetInt("TaskComplete7", 0), 1);
  EXPECT_EQ(StateOf(1), ShopItemState::CanUse);
  EXPECT_EQ(StateOf(3), ShopItemState::CanUse);

  // The next start finds everything stored and sends nothing.
  ShopMgr::Instance().Clear();
  // With the shop and the tasks cleared, the second start goes by the keys that the first one
  // stored.
  TaskMgr::Instance().Clear();
  m_messages.sent.clear();
  StartUp();
  EXPECT_TRUE(m_messages.sent.empty());
  EXPECT_EQ(StateOf(1), ShopItemState::CanUse);
}

TEST_F(MetaChainTest, AnItemWaitingForATaskIsUnlockedAgainWhenItCompletes) {
  // The stored unlock does not exempt item 1: it is announced along with item 3. The counter is
  // set through TaskMgr directly, so no SignDayChange or GoldChange follows.
  m_store->SetInt("UnLockItemId1", 1);
  StartUp();
  TaskMgr::Instance().TaskValueChange(TaskType::SignInDay, 1);
  EXPECT_EQ(m_messages.sent, (std::vector<std::string>{"TaskValueChange SignInDay", "TaskComplete 7",
                                                       "UnLockItemSuccess CanUse", "UnLockItemSuccess CanUse"}));
}

} // namespace
} // namespace game::testing_meta
