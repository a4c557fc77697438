// Text lookups: the current language's column, line breaks, and the fall-backs to the key.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefLanguage.h"

namespace game {
namespace {

// Looks texts up by key and language code in a small table given straight to the parser and the
// row builder. No table loader or language manager takes part, as the code is passed in with each
// call. The rows go into RefLanguage's shared map, which is emptied before and after each test.
constexpr std::int32_t ENGLISH = 10;
constexpr std::int32_t GENERIC_CHINESE = 6;
constexpr std::int32_t SIMPLIFIED_CHINESE = 40;
constexpr std::int32_t GERMAN = 15;
constexpr std::int32_t TRADITIONAL_CHINESE = 41;

class RefLanguageTest : public testing::Test {
protected:
  void SetUp() override {
    RefLanguage::cacheMap->Clear();
    // "\\n" in this source is a backslash and an n in the table, so such a row still sits on one
    // line. The second row has empty DE and ZH_TW cells, and the third ends in a placeholder that
    // is not closed.
    const std::string text = "english\tchinese\tgerman\ttaiwan\n"
                             "Key\tCN\tDE\tZH_TW\n"
                             "Free\t免费\tGratis\t免費\n"
                             "Watch\\nand win\t看\\n赢\t\t\n"
                             "Reach {0} gold\t达到{0}金币\tErreiche {0} Gold\t{1\n";
    D2TableMgr::LoadByTable(*RefLanguage::cacheMap, D2TableMgr::LoadTableByText("language", text, 2, 3));
  }
  void TearDown() override { RefLanguage::cacheMap->Clear(); }
};

TEST_F(RefLanguageTest, TextsComeFromTheCurrentLanguagesColumn) {
  EXPECT_EQ(RefLanguage::GetValue("Free", SIMPLIFIED_CHINESE), "免费");
  EXPECT_EQ(RefLanguage::GetValue("Free", GERMAN), "Gratis");
  EXPECT_EQ(RefLanguage::GetValue("Free", TRADITIONAL_CHINESE), "免費");
  EXPECT_EQ(RefLanguage::GetValue("Free", ENGLISH), "Free");
  EXPECT_EQ(RefLanguage::GetValue("Free", GENERIC_CHINESE), "Free"); // codes outside the list read Key
}

TEST_F(RefLanguageTest, MissingRowsEmptyCellsAndEmptyKeysFallBack) {
  EXPECT_EQ(RefLanguage::GetValue("Max", GERMAN), "Max");
  EXPECT_EQ(RefLanguage::GetValue("Watch\\nand win", GERMAN), "Watch\\nand win"); // empty cell: the key as is
  EXPECT_EQ(RefLanguage::GetValue("", GERMAN), "");
}

TEST_F(RefLanguageTest, BackslashNBreaksTheLine) {
  EXPECT_EQ(RefLanguage::GetValue("Watch\\nand win", SIMPLIFIED_CHINESE), "看\n赢");
  // The key is matched with its backslash and n intact; the break appears in the text that is
  // returned.
  EXPECT_EQ(RefLanguage::GetValue("Watch\\nand win", ENGLISH), "Watch\nand win");
}

TEST_F(RefLanguageTest, FormattedTextsFillTheirArgumentsAndSurviveBadFormats) {
  const std::vector<std::string> args = {"1.5K"};
  EXPECT_EQ(RefLanguage::GetValueParam("Reach {0} gold", GERMAN, args), "Erreiche 1.5K Gold");
  EXPECT_EQ(RefLanguage::GetValueParam("Reach {0} gold", SIMPLIFIED_CHINESE, args), "达到1.5K金币");
  // With no arguments the placeholder stays as it is.
  EXPECT_EQ(RefLanguage::GetValueParam("Reach {0} gold", SIMPLIFIED_CHINESE, {}), "达到{0}金币");
  engine::LogCapture log;
  EXPECT_EQ(RefLanguage::GetValueParam("Reach {0} gold", TRADITIONAL_CHINESE, args), "{1");
  // This key has no row, so the key itself becomes the format. {1} asks for a second argument
  // where there is one, so the text comes back unfilled, like the unclosed "{1" above; together
  // they make the two log entries.
  EXPECT_EQ(RefLanguage::GetValueParam("{1} and {0}", ENGLISH, args), "{1} and {0}");
  EXPECT_EQ(log.Count("Text format failed"), 2);
}

} // namespace
} // namespace game
