// The start-up table load, through the table loader seam, and the game's own table files.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/resources/LoadFailures.h"
#include "engine/resources/ResourceFileSystem.h"
#include "engine/resources/ResourceStore.h"

#include "engine/core/Log.h"
#include "game/data/LanguageMgr.h"
#include "game/data/RefDataMgr.h"
#include "game/data/RefLanguage.h"
#include "game/data/RefShop.h"
#include "game/data/RefSign.h"
#include "game/data/RefTask.h"
#include "game/data/RefUnits.h"
#include "game/data/ToolMgr.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Reads resources/refdata/<name>.txt of this source tree.
std::optional<std::string> ReadRefData(std::string_view name) {
  // Without the variable the path starts at the working directory, so the tests must then be run
  // from the root of the source tree.
  const char* root = std::getenv("MILLSTONE_SOURCE_DIR");
  // Binary mode hands over the bytes as they are, line ends included.
  std::ifstream file(std::string(root == nullptr ? "." : root) + "/resources/refdata/" + std::string(name) + ".txt",
                     std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class RefDataMgrTest : public testing::Test {
protected:
  // The maps are static and outlive a test, so they are emptied before and after each one.
  // Otherwise rows loaded by one test could satisfy or spoil another.
  static void ClearMaps() {
    RefShop::cacheMap->Clear();
    RefUnits::cacheMap->Clear();
    RefSign::cacheMap->Clear();
    RefTask::cacheMap->Clear();
    RefLanguage::cacheMap->Clear();
  }
  void SetUp() override { ClearMaps(); }
  void TearDown() override {
    // The tests that go through the resource store set no loader and depend on none being left
    // behind.
    RefDataMgr::Instance().SetTableLoader(nullptr);
    ClearMaps();
  }
};

TEST_F(RefDataMgrTest, WithoutTablesStartUpLogsEachFailureAndNotesTheTablesItNeeds) {
  // Notes from before this test may exist, so only the increase is checked.
  const size_t notesBefore = engine::LoadFailures::Notes().size();
  // With no table loader set, the load goes through the active resource store, which here has no
  // files.
  engine::ResourceStore noTables(std::make_unique<engine::MemoryFileSystem>());
  engine::ResourceStore::SetActive(&noTables);
  LogCapture log;
  RefDataMgr::Instance().InitBasic();
  engine::ResourceStore::SetActive(nullptr);
  std::vector<std::string> messages;
  std::vector<LogLevel> levels;
  for (const auto& line : log.Lines()) {
    if (line.level != LogLevel::Warning) { // the store's own note on what it looked for
      messages.push_back(line.message);
      levels.push_back(line.level);
    }
  }
  // The order matters: each table starts, fails and ends before the next one starts, and the
  // needed tables are checked only after all three loads.
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "LoadTable:<shop> start ...",
                "Failed Load_RefData from refdata/shop",
                "LoadTable:<shop> end !!! cnt:0",
                "LoadTable:<units> start ...",
                "Failed Load_RefData from refdata/units",
                "LoadTable:<units> end !!! cnt:0",
                "LoadTable:<language> start ...",
                "Failed Load_RefData from refdata/language",
                "LoadTable:<language> end !!! cnt:0",
                "refdata/units: the table is missing or has no rows, and the game cannot be played without it",
                "refdata/language: the table is missing or has no rows, and the game cannot be played "
                "without it",
            }));
  // The shop can be empty; amounts and labels cannot, so the start ends on those two.
  EXPECT_EQ(engine::LoadFailures::Notes().size(), notesBefore + 2);
  // `levels` runs parallel to `messages`: index 1 is the shop's failure and index 2 its end line,
  // which stays Info even with 0 rows.
  EXPECT_EQ(levels[1], LogLevel::Error);
  EXPECT_EQ(levels[2], LogLevel::Info);
  // The count of pending loads returns to 0 although every load failed.
  EXPECT_EQ(*RefDataMgr::pendings, 0);
  EXPECT_EQ(RefShop::GetRef(0), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefShop key:0"));
}

TEST_F(RefDataMgrTest, StartUpLoadsShopUnitsAndLanguage) {
  std::vector<std::string> asked;
  // The lambda holds a reference to the local `asked`, so it must not be called once the test body
  // ends. TearDown removes it.
  RefDataMgr::Instance().SetTableLoader([&asked](std::string_view name) {
    asked.emplace_back(name);
    return ReadRefData(name);
  });
  LogCapture log;
  RefDataMgr::Instance().InitBasic();
  EXPECT_EQ(asked, (std::vector<std::string>{"shop", "units", "language"}));
  EXPECT_EQ(log.Count("error"), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<units> end !!! cnt:108"));
  // InitBasic leaves the sign and task tables unloaded, and the list of names above shows that
  // they are not even asked for.
  EXPECT_TRUE(RefSign::cacheMap->Empty());
  EXPECT_TRUE(RefTask::cacheMap->Empty());
  // The interface's texts are there from the start, in every language.
  EXPECT_EQ(RefLanguage::GetValue("Free", LanguageMgr::CHINESE_SIMPLIFIED), "免费");
  EXPECT_EQ(RefLanguage::GetValue("Free", LanguageMgr::ENGLISH), "Free");

  // Key 0 is an ordinary shop item, the first one in the map, and not a mark for "none".
  const RefShop* first = RefShop::GetRef(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->UnLockType, UnLockType::None);
  EXPECT_EQ(RefShop::GetRef(1)->UnLockType, UnLockType::Gold);
  EXPECT_EQ(RefShop::cacheMap->begin()->first, 0);
}

TEST_F(RefDataMgrTest, TheUnitsTableCoversEveryFiniteAmount) {
  RefDataMgr::Instance().SetTableLoader(ReadRefData);
  RefDataMgr::Instance().InitBasic();
  ToolMgr& tool = ToolMgr::Instance();
  // 1234 is 1.234 times 1000, 2.5e12 is 2.5 times 1000^4, and 1.5e20 is 150 times 1000^6, whose
  // row carries the suffix ab.
  EXPECT_EQ(tool.ACNum(1234, false, 3), "1.23K");
  EXPECT_EQ(tool.ACNum(2.5e12, false, 3), "2.5T");
  EXPECT_EQ(tool.ACNum(1.5e20, false, 3), "150ab");
  // The largest double still gets a suffix (1000^102), and every suffix is distinct.
  EXPECT_EQ(tool.ACNum(1.7976931348623157e308, false, 3), "179.8dt");
  std::set<std::string> suffixes;
  for (const auto& [key, row] : *RefUnits::cacheMap) {
    EXPECT_EQ(row->UnitsID, key);
    // insert reports false in `second` when the suffix is already in the set, which would make two
    // different amounts read alike.
    EXPECT_TRUE(suffixes.insert(row->Part).second) << row->Part;
  }
}

TEST_F(RefDataMgrTest, EveryTableFileOfTheGameReadsWithoutAnError) {
  RefDataMgr& mgr = RefDataMgr::Instance();
  mgr.SetTableLoader(ReadRefData);
  LogCapture log;
  // The tables are loaded one by one because InitBasic covers only three of these five.
  mgr.LoadGeneric<std::int32_t, RefShop>(*RefShop::cacheMap);
  mgr.LoadGeneric<std::int32_t, RefUnits>(*RefUnits::cacheMap);
  mgr.LoadGeneric<std::int32_t, RefSign>(*RefSign::cacheMap);
  mgr.LoadGeneric<std::int32_t, RefTask>(*RefTask::cacheMap);
  mgr.LoadGeneric<std::string, RefLanguage>(*RefLanguage::cacheMap);
  for (const auto& line : log.Lines()) {
    // Even a warning fails the test, so a cell that does not hold its type shows up here with its
    // table, row and column.
    EXPECT_EQ(line.level, LogLevel::Info) << line.message;
  }
  EXPECT_EQ(RefSign::cacheMap->Count(), 7U);
  // Every task a shop item waits for exists.
  for (const auto& [id, item] : *RefShop::cacheMap) {
    // Param is looked up as a task id only when the unlock type is Task.
    if (item->UnLockType == UnLockType::Task) {
      EXPECT_NE(RefTask::cacheMap->Find(item->Param), nullptr) << "shop item " << id;
    }
  }
  // Every text has all fourteen translations.
  for (const auto& [key, row] : *RefLanguage::cacheMap) {
    for (const std::int32_t lang : {40, 41, 15, 34, 14, 20, 21, 22, 23, 28, 30, 36, 37, 39}) {
      EXPECT_FALSE(row->TextOf(lang).empty()) << key << " in " << RefLanguage::ColumnOf(lang);
    }
  }
}

// Damaged shop tables, read the way the game reads them (through the resource store): each logs one line
// naming the table (and the row and column where there is one) and leaves what the game then uses.
TEST_F(RefDataMgrTest, DamagedTablesSayWhatIsWrongAndWhatIsKept) {
  // The comment line and the column line come first, so the first data row is row 3, as the
  // expected message for HugeNumber says.
  const std::string header = "comment\nItemId\tUnLockType\tParam\tDesc\n";
  struct Case {
    const char* name;
    std::optional<std::string> text; // nothing: no such file
    const char* line;
    // 1 means that only the row 99 put in beforehand is left, and 2 means that item 5 has joined
    // it.
    size_t rows; // in the shop's map afterwards
    bool readFails = false;
  };
  // Missing and Unreadable both have no text, but the second file exists and fails when read,
  // which gives a different message. A bad cell does not discard its row: HugeNumber still stores
  // item 5, with Param at 0.
  const Case cases[] = {
      {"Missing", std::nullopt, "Failed Load_RefData from refdata/shop", 1},
      {"Empty", "", "refdata/shop: the table holds no rows; it stays as it was (1 rows)", 1},
      {"HeaderOnly", header, "refdata/shop: the table holds no rows; it stays as it was (1 rows)", 1},
      {"Garbage", "\x89\x01\xff garbage without a line end", "refdata/shop: the table holds no rows", 1},
      {"HugeNumber", header + "5\tGold\t1e999\tx\n", "表\"RefShop\"：第3行第Param列数据填写错误: 1e999", 2},
      {"Unreadable", std::nullopt, "refdata/shop.txt cannot be read: Input/output error", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one static map, so each starts by emptying it.
    ClearMaps();
    RefShop::cacheMap->Set(99, std::make_unique<RefShop>()); // what an earlier load left
    auto files = std::make_unique<engine::MemoryFileSystem>();
    if (c.text) {
      files->Add("refdata/shop.txt", *c.text);
    }
    if (c.readFails) {
      files->AddUnreadable("refdata/shop.txt", "Input/output error");
    }
    // The store takes over the file system, so the files must be added before this line.
    engine::ResourceStore store(std::move(files));
    engine::ResourceStore::SetActive(&store);
    LogCapture log;
    RefDataMgr::Instance().LoadGeneric<std::int32_t, RefShop>(*RefShop::cacheMap);
    // The store is local to this pass of the loop, so it is deactivated before it goes out of
    // scope.
    engine::ResourceStore::SetActive(nullptr);
    EXPECT_EQ(log.Count(c.line), 1);
    EXPECT_EQ(RefShop::cacheMap->Count(), c.rows);
    // Loading adds to the map without clearing it, so the earlier row survives a good load as well
    // as a failed one.
    EXPECT_NE(RefShop::cacheMap->Find(99), nullptr);
    // Only HugeNumber stores a row 5. In the other cases GetRef(5) would return null.
    if (c.rows == 2) {
      EXPECT_EQ(RefShop::GetRef(5)->Param, 0) << "a number out of range reads as 0";
    }
  }
}

TEST_F(RefDataMgrTest, LookupsOfMissingRowsLogTheirKey) {
  LogCapture log;
  // SetUp has emptied the maps, so every key is missing, including 0 and a negative one.
  EXPECT_EQ(RefUnits::GetRef(0), nullptr);
  EXPECT_EQ(RefSign::GetRef(3), nullptr);
  EXPECT_EQ(RefTask::GetRef(-2), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefUnits key:0"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefSign key:3"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefTask key:-2"));
}

} // namespace
} // namespace game
