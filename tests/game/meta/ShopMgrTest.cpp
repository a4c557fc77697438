// The shop: item states from the unlock flags and the item in use, unlocking by gold and by task, the new-item
// flag, and the description and progress texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaTestWorld.h"
#include "engine/core/Log.h"

namespace game::testing_meta {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using States = std::vector<ShopItemState>;
// Checks the shop by writing flags to the store, calling Init to build the items from the table
// rows, and then asking them for states, texts or an unlock. An item's state comes from its own
// unlock flag and the id in use. Its unlock condition is a separate question: gold items look at
// the wallet and task items ask TaskMgr, so tests that ask about a task's condition start that
// manager too. The short names keep the expected rows readable, where positions 0, 1 and 2 are the
// item ids.
constexpr ShopItemState InUse = ShopItemState::InUse;
constexpr ShopItemState CanUse = ShopItemState::CanUse;
constexpr ShopItemState Lock = ShopItemState::Lock;

// Item 0 is free, item 1 waits for 500 gold, item 2 for task 7.
class ShopMgrTest : public MetaWorld {
protected:
  ShopMgrTest() {
    AddShopItem(0, UnLockType::None, 0, "Free");
    AddShopItem(1, UnLockType::Gold, 500, "Reach {0} gold");
    // Param is an amount for a gold item but a task id here. The {0} is filled with the condition
    // of task 7, so the text shows 3 days and not 7.
    AddShopItem(2, UnLockType::Task, 7, "Sign in {0} days");
  }

  static States ItemStates() {
    States states;
    for (const ShopItemInfo& item : ShopMgr::Instance().ItemInfoList()) {
      states.push_back(item.GetItemState());
    }
    return states;
  }
  // Only for ids the fixture adds, and after Init, because the pointer is dereferenced directly.
  static ShopItemInfo& Item(int itemId) { return *ShopMgr::Instance().GetItemInfo(itemId); }
};

TEST_F(ShopMgrTest, StatesComeFromTheUnlockFlagsAndTheItemInUse) {
  // An absent UseItemID reads as 0, which is why item 0 is in use at first. Being free does not
  // make it usable: with item 2 in use and no flag of its own, item 0 is locked. With id 9 in use,
  // no item is InUse.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, int>> stored;
    States states;
  } cases[] = {
      {"nothing stored: item 0 is in use", {}, {InUse, Lock, Lock}},
      {"unlocked", {{"UnLockItemId1", 1}}, {InUse, CanUse, Lock}},
      {"a flag other than 1 is locked", {{"UnLockItemId1", 2}, {"UnLockItemId2", 0}}, {InUse, Lock, Lock}},
      {"in use wins over a missing flag", {{"UseItemID", 2}}, {Lock, Lock, InUse}},
      {"in use, others unlocked",
       {{"UseItemID", 1}, {"UnLockItemId0", 1}, {"UnLockItemId1", 1}},
       {CanUse, InUse, Lock}},
      {"an id no item has", {{"UseItemID", 9}, {"UnLockItemId0", 1}}, {CanUse, Lock, Lock}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A flag left from the row before would change this row's states.
    m_store->DeleteAll();
    for (const auto& [key, value] : c.stored) {
      m_store->SetInt(key, value);
    }
    ShopMgr::Instance().Init();
    EXPECT_EQ(ItemStates(), c.states);
  }
}

TEST_F(ShopMgrTest, AGoldItemUnlocksAtItsAmountWithoutSpendingIt) {
  ShopMgr::Instance().Init();
  TaskMgr::Instance().Init();
  // The rows run in order on one store: the unlock made at 500 gold is what the last row finds
  // when the gold is back to 0. On success the item sends TryUnLockItem, and the shop's listener
  // does the unlocking, which sends UnLockItemSuccess.
  const struct {
    double gold;
    UnLockItemResult result;
    ShopItemState state;
    std::vector<std::string> sent;
  } cases[] = {
      {499, UnLockItemResult::Fail, Lock, {}},
      {499.99, UnLockItemResult::Fail, Lock, {}},
      {500, UnLockItemResult::Success, CanUse, {"TryUnLockItem 1", "UnLockItemSuccess CanUse"}},
      {0, UnLockItemResult::Unlocked, CanUse, {}}, // already unlocked: the gold no longer matters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gold);
    CurrencyMgr::Instance().SetGold(c.gold);
    // SetGold sends GoldChange, which is not part of what the row expects.
    m_messages.sent.clear();
    EXPECT_EQ(Item(1).TryUnLockItem(), c.result);
    EXPECT_EQ(Item(1).GetItemState(), c.state);
    EXPECT_EQ(m_store->GetInt("UnLockItemId1", 0), c.state == CanUse ? 1 : 0);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), c.gold);
    EXPECT_EQ(m_messages.sent, c.sent);
  }
}

TEST_F(ShopMgrTest, UnlockingByIdChecksTheItemAndItsCondition) {
  ShopMgr::Instance().Init();
  TaskMgr::Instance().Init(); // no task table: task 7 does not exist
  CurrencyMgr::Instance().SetGold(100);
  m_messages.sent.clear();
  // Item 9 stops at the lookup. Item 1 fails with 100 of 500 gold. Item 2 logs twice, because the
  // missing task is reported first and then counts as a condition not met.
  const struct {
    int itemId;
    std::vector<const char*> logged;
  } cases[] = {
      {9, {"iteminfo is null:9"}},
      {1, {"Condition is Fail:1"}},
      {2, {"taskinfo is null:7", "Condition is Fail:2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itemId);
    LogCapture log;
    ShopMgr::Instance().TryUnLockItem(c.itemId);
    // An assertion rather than an expectation, since the loop below indexes the captured lines by
    // c.logged.
    ASSERT_EQ(log.Lines().size(), c.logged.size());
    for (std::size_t i = 0; i < c.logged.size(); ++i) {
      EXPECT_EQ(log.Lines()[i].level, LogLevel::Error);
      EXPECT_EQ(log.Lines()[i].message, c.logged[i]);
    }
  }
  EXPECT_TRUE(m_messages.sent.empty());
  EXPECT_EQ(ItemStates(), (States{InUse, Lock, Lock}));

  // The same steps through the bus: a listener that is given the id.
  CurrencyMgr::Instance().SetGold(500);
  Send::SendMsg(SendType::TryUnLockItem, {1});
  EXPECT_EQ(Item(1).GetItemState(), CanUse);
}

TEST_F(ShopMgrTest, ATaskItemCanUnlockOnceItsTaskIsComplete) {
  AddTask(7, TaskType::SignInDay, 3);
  ShopMgr::Instance().Init();
  TaskMgr::Instance().Init();
  EXPECT_FALSE(Item(2).CanUnLock());
  EXPECT_EQ(Item(2).TryUnLockItem(), UnLockItemResult::Fail);

  // Completed by a flag stored earlier (its item's own flag was lost): the item can be unlocked by hand.
  m_store->SetInt("TaskComplete7", 1);
  // InitList reads the stored flags again, as a restart would.
  TaskMgr::Instance().InitList();
  EXPECT_TRUE(Item(2).CanUnLock());
  // Success rather than Unlocked shows that the completed task had not unlocked the item by
  // itself.
  EXPECT_EQ(Item(2).TryUnLockItem(), UnLockItemResult::Success);
  EXPECT_EQ(Item(2).GetItemState(), CanUse);
}

TEST_F(ShopMgrTest, ChoosingTheItemInUseStoresItAndMovesTheInUseState) {
  // Item 0 needs its own flag here, or it would become locked as soon as item 1 is in use.
  m_store->SetInt("UnLockItemId0", 1);
  m_store->SetInt("UnLockItemId1", 1);
  ShopMgr::Instance().Init();
  EXPECT_EQ(ShopMgr::Instance().UseItemId(), 0);
  EXPECT_EQ(ItemStates(), (States{InUse, CanUse, Lock}));

  ShopMgr::Instance().SetUseItemId(1);
  EXPECT_EQ(m_store->GetInt("UseItemID", -1), 1);
  // The messages are not cleared after Init, so this also shows that Init sent nothing.
  EXPECT_EQ(m_messages.sent, (std::vector<std::string>{"UseItemChange 1"}));
  EXPECT_EQ(ItemStates(), (States{CanUse, InUse, Lock})) << "the old item can be chosen again";

  ShopMgr::Instance().SetUseItemId(0);
  EXPECT_EQ(ItemStates(), (States{InUse, CanUse, Lock}));
}

TEST_F(ShopMgrTest, AnItemIsNewWhileUsableAndNotSeen) {
  // An item is new when its state is CanUse and its flag is absent or 1. An item in use is not
  // new, even with the flag absent.
  const struct {
    const char* name;
    bool unlocked;
    int useItemId;
    std::optional<int> newFlag;
    bool isNew;
  } cases[] = {
      {"usable, flag absent", true, 0, std::nullopt, true},
      {"usable, flag 1", true, 0, 1, true},
      {"usable, seen", true, 0, 0, false},
      {"usable, flag 2", true, 0, 2, false},
      {"in use", true, 1, std::nullopt, false},
      {"locked", false, 0, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_store->DeleteAll();
    if (c.unlocked) {
      m_store->SetInt("UnLockItemId1", 1);
    }
    m_store->SetInt("UseItemID", c.useItemId);
    m_store->SetInt("NewItemId0", 0); // item 0 is never new here
    if (c.newFlag) {
      m_store->SetInt("NewItemId1", *c.newFlag);
    }
    ShopMgr::Instance().Init();
    EXPECT_EQ(Item(1).HasNewItem(), c.isNew);
    // Item 0 is marked as seen and item 2 stays locked, so the shop's answer depends on item 1
    // alone.
    EXPECT_EQ(ShopMgr::Instance().HasNewItem(), c.isNew);
    EXPECT_EQ(m_store->HasKey("NewItemId1"), c.newFlag.has_value()) << "the flag is only read";
  }
}

TEST_F(ShopMgrTest, DescriptionAndProgressShowTheConditionAndHowFarItIs) {
  AddTask(7, TaskType::SignInDay, 3);
  // Must be stored before TaskMgr's Init, which reads it as the task's current value, 2 of 3.
  m_store->SetInt("SignInDay", 2);
  ShopMgr::Instance().Init();
  TaskMgr::Instance().Init();
  // The colour is green once the amount is reached and red below it: 499.25 of 500 is red. Item 0
  // has no condition, so its progress is empty and nothing is logged.
  const struct {
    int itemId;
    double gold;
    const char* desc;
    const char* progress;
  } cases[] = {
      {1, 1234.5, "Reach 500 gold", "<color=#00FF00>1234.5</color>/500"},
      {1, 499.25, "Reach 500 gold", "<color=#FF0000>499.25</color>/500"},
      {1, 1.5e20, "Reach 500 gold", "<color=#00FF00>1.5E+20</color>/500"},
      {2, 0, "Sign in 3 days", "<color=#FF0000>2</color>/3"},
      {0, 0, "Free", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itemId);
    CurrencyMgr::Instance().SetGold(c.gold);
    LogCapture log;
    EXPECT_EQ(Item(c.itemId).GetDesc(), c.desc);
    EXPECT_EQ(Item(c.itemId).GetProgress(), c.progress);
    EXPECT_TRUE(log.Lines().empty());
  }
  TaskMgr::Instance().TaskValueChange(TaskType::SignInDay, 3);
  // Reaching the condition exactly is enough for green, and the progress is still shown
  // afterwards.
  EXPECT_EQ(Item(2).GetProgress(), "<color=#00FF00>3</color>/3");
}

TEST_F(ShopMgrTest, MissingTasksAndUnknownTypesGiveEmptyTextsAndAreReported) {
  // 9 matches no unlock type, so each switch on the type has to take its fallback. It is set
  // before Init builds the items.
  RefShop::cacheMap->Find(0)->get()->UnLockType = static_cast<UnLockType>(9);
  ShopMgr::Instance().Init();
  TaskMgr::Instance().Init(); // no task table

  LogCapture log;
  EXPECT_EQ(Item(2).GetProgress(), "");
  EXPECT_EQ(log.Count("taskinfo is null:7"), 2) << "once for the condition, once for the progress";
  log.Clear();
  EXPECT_EQ(Item(2).GetDesc(), "");
  // The description looks in the task table itself, so its error differs from the one for a
  // missing task info.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefTask key:7"));

  log.Clear();
  EXPECT_FALSE(Item(0).CanUnLock());
  EXPECT_EQ(Item(0).GetProgress(), "");
  EXPECT_EQ(Item(0).GetDesc(), "");
  // Three calls give four errors because GetProgress also checks the condition, as it did for the
  // missing task above.
  EXPECT_EQ(log.Count("not define type:9"), 4);
}

} // namespace
} // namespace game::testing_meta
