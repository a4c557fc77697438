// RefBase's typed readers: defaults and messages for missing columns and cells that do not hold their type.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefBase.h"
#include "game/data/RefEnums.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// A row class reading one field of every kind.
class RefProbe final : public RefBase {
public:
  static constexpr std::string_view TypeName = "RefProbe";

  std::string_view GetFirstKeyName() const override { return "Id"; }
  std::string_view GetTypeFullName() const override { return TypeName; }
  // The base call comes first because the typed readers are given only a column name and depend on
  // the row handed to the base.
  void LoadByLine(const TableRow& _value, int _line) override {
    RefBase::LoadByLine(_value, _line);
    Id = GetInt("Id");
    Rate = GetFloat("Rate");
    On = GetBool("On");
    Name = GetString("Name");
    Kind = GetEnum<TaskType>("Kind");
    Costs = GetList<std::int32_t>("Costs");
    Kinds = GetList<TaskType>("Kinds");
  }

  // The starting values differ from what empty cells give (0, false, an empty text, Nothing), so a
  // test that finds a default knows the reader assigned it.
  std::int32_t Id = -1;
  float Rate = -1;
  bool On = true;
  std::string Name = "unset";
  TaskType Kind = TaskType::ReliveTimes;
  std::vector<std::int32_t> Costs;
  std::vector<TaskType> Kinds;
};

class RefBaseTest : public testing::Test {
protected:
  // Loads the rows of `body` under the header line "Id Rate On Name Kind Costs Kinds".
  void Load(const std::string& fields, const std::string& body) {
    m_rows.Clear();
    D2TableMgr::LoadByTable(m_rows, D2TableMgr::LoadTableByText("probe", "d\n" + fields + "\n" + body, 2, 3));
  }
  // Find's result is dereferenced unchecked, so `id` must belong to a row that Load has stored.
  const RefProbe& Row(std::int32_t id) { return **m_rows.Find(id); }

  RefMap<std::int32_t, RefProbe> m_rows;
};

const std::string ALL_FIELDS = "Id\tRate\tOn\tName\tKind\tCosts\tKinds";

TEST_F(RefBaseTest, WellFormedCellsReadAsTheirTypes) {
  LogCapture log;
  // Row 7 holds the lenient spellings: a thousands separator, a boolean in capitals, outer spaces
  // that are trimmed while the inner one stays, an enumeration name in the wrong case, and a list
  // that mixes a name with a number (4 is GameTimes). Row 8 has only its key.
  Load(ALL_FIELDS, "7\t1,234.5\tTRUE\t Gold mine \tbestscore\t1;2;30\tSignInDay;4\n"
                   "8\t\t\t\t\t\t\n");
  EXPECT_EQ(log.Count("数据填写错误"), 0);
  const RefProbe& full = Row(7);
  EXPECT_EQ(full.Rate, 1234.5F);
  EXPECT_TRUE(full.On);
  EXPECT_EQ(full.Name, "Gold mine");
  EXPECT_EQ(full.Kind, TaskType::BestScore);
  EXPECT_EQ(full.Costs, (std::vector<std::int32_t>{1, 2, 30}));
  EXPECT_EQ(full.Kinds, (std::vector<TaskType>{TaskType::SignInDay, TaskType::GameTimes}));
  // Empty cells give the defaults, silently.
  const RefProbe& empty = Row(8);
  EXPECT_EQ(empty.Rate, 0);
  EXPECT_FALSE(empty.On);
  EXPECT_EQ(empty.Name, "");
  EXPECT_EQ(empty.Kind, TaskType::Nothing);
  EXPECT_TRUE(empty.Costs.empty());
}

TEST_F(RefBaseTest, MissingColumnsAreReportedWithTheRowNumberAndGiveDefaults) {
  LogCapture log;
  // The empty line and the blank line are not stored and do not count, so the two rows are
  // numbered 3 and 4.
  Load("Id\tName", "5\tfirst\n\n  \n6\tsecond\n");
  const RefProbe& second = Row(6);
  EXPECT_EQ(second.Rate, 0);
  EXPECT_FALSE(second.On);
  EXPECT_EQ(second.Kind, TaskType::Nothing);
  EXPECT_TRUE(second.Kinds.empty());
  // The second stored row is row 4, although it sits on line 5 of the file.
  for (const char* column : {"Rate", "On", "Kind", "Costs", "Kinds"}) {
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("表\"RefProbe\"：第4行第") + column + "列数据填写错误: "))
        << column;
  }
  // Every row reports its own missing columns, so row 3 has exactly one message for Rate.
  EXPECT_EQ(log.Count("表\"RefProbe\"：第3行第Rate列数据填写错误: "), 1);
}

TEST_F(RefBaseTest, CellsThatDoNotHoldTheirTypeAreReportedAndGiveDefaults) {
  LogCapture log;
  // The four rows are numbered 3 to 6. "nine" is no number, so that row's Id becomes 0 and it is
  // stored under key 0, where Row(0) finds it. 1e39 is beyond the largest float (about 3.4e38),
  // and inf and nan are refused as well.
  Load(ALL_FIELDS, "9\tfast\tyes\tx\tDiamond\t1;;x;4\tGradeNum;7\n"
                   "nine\t1e39\t\t\t\t\t\n"
                   "10\tinf\t\t\t\t\t\n"
                   "11\tnan\t\t\t\t\t\n");
  const RefProbe& row = Row(9);
  EXPECT_EQ(row.Rate, 0);
  EXPECT_FALSE(row.On);
  EXPECT_EQ(row.Kind, TaskType::Nothing);
  // The bad piece x also becomes 0 and keeps its place, so the list still has four entries.
  EXPECT_EQ(row.Costs, (std::vector<std::int32_t>{1, 0, 0, 4}));                        // an empty piece is 0, silently
  EXPECT_EQ(row.Kinds, (std::vector<TaskType>{TaskType::GradeNum, TaskType::Nothing})); // 7 is no member
  EXPECT_EQ(Row(0).Rate, 0);
  EXPECT_EQ(Row(10).Rate, 0);
  EXPECT_EQ(Row(11).Rate, 0);
  // A list with one bad piece is reported with the whole cell, 1;;x;4, and once only. The piece
  // itself is named by ParseValue's own message, checked below.
  for (const char* line :
       {"表\"RefProbe\"：第3行第Rate列数据填写错误: fast", "表\"RefProbe\"：第3行第On列数据填写错误: yes",
        "表\"RefProbe\"：第3行第Kind列数据填写错误: Diamond", "表\"RefProbe\"：第3行第Costs列数据填写错误: 1;;x;4",
        "表\"RefProbe\"：第4行第Id列数据填写错误: nine", "表\"RefProbe\"：第4行第Rate列数据填写错误: 1e39",
        "表\"RefProbe\"：第5行第Rate列数据填写错误: inf", "表\"RefProbe\"：第6行第Rate列数据填写错误: nan"}) {
    EXPECT_EQ(log.Count(line), 1) << line;
  }
  EXPECT_TRUE(log.Contains("ParseValue type:System.Int32, value:x, failed: Input string was not in a correct format."));
  EXPECT_TRUE(log.Contains("ParseValue type:TaskType, value:7, failed: Requested value '7' was not found."));
}

TEST(RefBaseParseTest, ParseValueReadsTrimmedTextsAndReportsFailures) {
  LogCapture log;
  // Empty and blank texts succeed with the type's default. They are not failures, and the log must
  // still be empty after this whole group.
  EXPECT_EQ(RefBase::ParseValue<std::int32_t>(""), 0);
  EXPECT_EQ(RefBase::ParseValue<std::int32_t>(" 5 "), 5);
  EXPECT_EQ(RefBase::ParseValue<std::int32_t>("   "), 0);
  // 9000000000 does not fit 32 bits (at most 2147483647), so this shows that the 64-bit reader has
  // its own range.
  EXPECT_EQ(RefBase::ParseValue<std::int64_t>("9000000000"), 9000000000LL);
  EXPECT_EQ(RefBase::ParseValue<float>("0"), 0.0F);
  EXPECT_EQ(RefBase::ParseValue<float>("2.5"), 2.5F);
  EXPECT_EQ(RefBase::ParseValue<bool>(" False "), false);
  EXPECT_EQ(RefBase::ParseValue<std::string>(" a b "), "a b");
  // An enumeration reads from its number as well as from its name in any case.
  EXPECT_EQ(RefBase::ParseValue<UnLockType>("2"), UnLockType::Task);
  EXPECT_EQ(RefBase::ParseValue<UnLockType>("gold"), UnLockType::Gold);
  EXPECT_TRUE(log.Lines().empty());

  // A failure gives no value here, not a default. It is the column readers that turn it into 0,
  // false or Nothing, as the tests above show.
  EXPECT_FALSE(RefBase::ParseValue<bool>("1").has_value());
  // A well-formed number out of range gets a different message from a malformed text.
  EXPECT_FALSE(RefBase::ParseValue<std::int32_t>("99999999999").has_value());
  EXPECT_FALSE(RefBase::ParseValue<float>("1e39").has_value());
  EXPECT_TRUE(log.Contains("ParseValue type:System.Boolean, value:1, failed: String was not recognized as a valid "
                           "Boolean."));
  EXPECT_TRUE(log.Contains("ParseValue type:System.Int32, value:99999999999, failed: Value was either too large or too "
                           "small for an Int32."));
  EXPECT_TRUE(
      log.Contains("ParseValue type:System.Single, value:1e39, failed: Value was either too large or too small for a "
                   "Single."));
}

TEST(RefBaseParseTest, SeparatedListsReportEmptyTextAndBadPieces) {
  LogCapture log;
  // Unlike an empty cell read by column name, an empty text passed directly is logged. The result
  // is an empty list in both cases.
  EXPECT_TRUE(RefBase::GetList<std::int32_t>("", ',').empty());
  EXPECT_TRUE(log.Contains("原字符串：为空"));
  // The piece "a" becomes 0 in place, and the message quotes the whole string.
  EXPECT_EQ(RefBase::GetList<std::int32_t>("1,a,3", ','), (std::vector<std::int32_t>{1, 0, 3}));
  EXPECT_EQ(log.Count("字符串转换失败,原字符串为1,a,3"), 1);
  // The empty piece between two separators is kept as an empty text, so there are four entries.
  EXPECT_EQ(RefBase::GetList<std::string>("a|b||c", '|'), (std::vector<std::string>{"a", "b", "", "c"}));
}

} // namespace
} // namespace game
