// The table parser: line numbering, the field line, refused lines and their exact messages.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefUnits.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

ParsedTable Parse(std::string_view text) { return D2TableMgr::LoadTableByText("t", text, 2, 3); }

std::vector<std::string> LineKeys(const ParsedTable& table) {
  std::vector<std::string> keys;
  for (const auto& [key, row] : table) {
    keys.push_back(key);
  }
  return keys;
}

std::string Cell(const ParsedTable& table, std::string_view lineKey, std::string_view field) {
  const TableRow* row = table.Find(lineKey);
  if (row == nullptr) {
    return "<no row>";
  }
  const std::string* cell = row->Find(field);
  return cell == nullptr ? "<no field>" : *cell;
}

TEST(D2TableMgrTest, RowsKeepFileOrderWithTrimmedCellsAndEveryField) {
  LogCapture log;
  const ParsedTable table = Parse("free text\tfor people\n"
                                  " Id \tName\tCount\n"
                                  "3\t  three \t30\textra cell\n"
                                  "1\tone\n"
                                  "2\t\t20\n");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(LineKeys(table), (std::vector<std::string>{"3", "1", "2"}));
  EXPECT_EQ(Cell(table, "3", "Name"), "three");
  EXPECT_EQ(Cell(table, "3", "Id"), "3");   // field names are trimmed too
  EXPECT_EQ(Cell(table, "1", "Count"), ""); // a cell the line does not have
  EXPECT_EQ(Cell(table, "2", "Name"), "");
  EXPECT_EQ(table.Find("3")->Count(), 3U); // cells beyond the last field are ignored
}

TEST(D2TableMgrTest, WindowsLineEndsParseTheSameAsLineFeeds) {
  const ParsedTable lineFeeds = Parse("d\nId\tName\n1\tone\n2\ttwo\n");
  const ParsedTable crlf = Parse("d\r\nId\tName\r\n1\tone\r\n2\ttwo\r\n");
  ASSERT_EQ(LineKeys(crlf), LineKeys(lineFeeds));
  for (const std::string& key : LineKeys(lineFeeds)) {
    EXPECT_EQ(Cell(crlf, key, "Name"), Cell(lineFeeds, key, "Name"));
  }
  EXPECT_EQ(crlf.Find("1")->Find("Name\r"), nullptr);
}

TEST(D2TableMgrTest, OnlyNonEmptyPiecesCountAsLines) {
  // The single-cell line is line 4 when the gap is a bare line feed, line 5 when it holds a space or a '\r'.
  const struct {
    const char* gap;
    const char* message;
  } cases[] = {
      {"\n", "这是一个空行,表:t , 行:4"}, {" \n", "这是一个空行,表:t , 行:5"}, {"\r\n", "这是一个空行,表:t , 行:5"}};
  for (const auto& c : cases) {
    LogCapture log;
    const ParsedTable table = Parse(std::string("d\nId\tName\n1\tone\n") + c.gap + "lonely\n2\ttwo\n");
    ASSERT_EQ(log.Lines().size(), 1U);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].message, c.message);
    EXPECT_EQ(LineKeys(table), (std::vector<std::string>{"1", "2"})); // the refused line is dropped
  }
  // Nor does a bare line feed above the field line shift it.
  const ParsedTable shifted = Parse("d\n\nId\tName\n1\tone\n");
  EXPECT_EQ(LineKeys(shifted), std::vector<std::string>{"1"});
}

TEST(D2TableMgrTest, SingleCellLinesAreRowsOfASingleFieldTable) {
  LogCapture log;
  const ParsedTable table = Parse("d\nKey\nHello\nWorld\r\n");
  EXPECT_TRUE(log.Lines().empty());
  // The line key is the raw first cell: the '\r' stays in it, but not in the cell.
  EXPECT_EQ(LineKeys(table), (std::vector<std::string>{"Hello", "World\r"}));
  EXPECT_EQ(Cell(table, "World\r", "Key"), "World");
}

TEST(D2TableMgrTest, AMissingFieldLineStopsTheParse) {
  LogCapture log;
  const ParsedTable table = Parse("d\n   \n1\tone\n2\ttwo\n");
  EXPECT_TRUE(table.Empty());
  ASSERT_EQ(log.Lines().size(), 1U);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].message, "ParseTable fieldCnt null(fieldLine: 2), name: t");
}

TEST(D2TableMgrTest, ASecondLineWithTheSameLineKeyIsDropped) {
  LogCapture log;
  const ParsedTable table = Parse("d\nId\tName\n1\tfirst\n2\ttwo\n1\tsecond\n");
  EXPECT_EQ(Cell(table, "1", "Name"), "first");
  EXPECT_EQ(LineKeys(table), (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(log.Lines().size(), 1U);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].message, "An item with the same key has already been added. t : 键:1 , 行:5");
}

TEST(D2TableMgrTest, LaterColumnWinsForARepeatedFieldName) {
  const ParsedTable table = Parse("d\nId\tName\tName\n1\tleft\tright\n");
  EXPECT_EQ(Cell(table, "1", "Name"), "right");
}

TEST(D2TableMgrTest, NoTextGivesAnEmptyTable) {
  LogCapture log;
  EXPECT_TRUE(D2TableMgr::LoadTable("t", std::nullopt, 2, 3).Empty());
  EXPECT_TRUE(Parse("").Empty());
  EXPECT_TRUE(Parse("just a title\n").Empty());
  EXPECT_TRUE(log.Lines().empty());
}

class RowBuildingTest : public testing::Test {
protected:
  void SetUp() override { RefUnits::cacheMap->Clear(); }
  void TearDown() override { RefUnits::cacheMap->Clear(); }
};

TEST_F(RowBuildingTest, RowsWithEqualKeyValuesReplaceEachOtherInPlace) {
  // " 1" and "1" are different line keys, so both parse; their key column reads 1 for both.
  const ParsedTable table = Parse("d\nUnitsID\tPart\n 1\tfirst\n0\tK\n1\tsecond\n");
  ASSERT_EQ(table.Count(), 3U);
  LogCapture log;
  EXPECT_TRUE(D2TableMgr::LoadByTable(*RefUnits::cacheMap, table));
  ASSERT_EQ(RefUnits::cacheMap->Count(), 2U);
  EXPECT_EQ(RefUnits::cacheMap->begin()->first, 1); // the replaced row keeps its place
  EXPECT_EQ(RefUnits::cacheMap->begin()->second->Part, "second");
  EXPECT_EQ(RefUnits::cacheMap->begin()->second->line, 5); // the third parsed row
  EXPECT_EQ(log.Lines().back().message, "LoadTable:<units> end !!! cnt:2");
  EXPECT_EQ(RefBase::lineValue, nullptr);
}

TEST_F(RowBuildingTest, RowsWithoutKeyColumnAllLandUnderZero) {
  LogCapture log;
  EXPECT_TRUE(D2TableMgr::LoadByTable(*RefUnits::cacheMap, Parse("d\nPart\tOther\nK\t1\nM\t2\n")));
  ASSERT_EQ(RefUnits::cacheMap->Count(), 1U);
  EXPECT_EQ(RefUnits::cacheMap->Find(0)->get()->Part, "M");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "表\"RefUnits\"：第3行第UnitsID列数据填写错误: "));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "表\"RefUnits\"：第4行第UnitsID列数据填写错误: "));
}

TEST(D2TableMgrNameTest, TableNameIsTheClassNameWithoutRefInLowerCase) {
  EXPECT_EQ(D2TableMgr::TableNameOf("RefShop"), "shop");
  EXPECT_EQ(D2TableMgr::TableNameOf("RefLanguage"), "language");
  EXPECT_EQ(D2TableMgr::TableNameOf("Ref"), "");
}

} // namespace
} // namespace game
