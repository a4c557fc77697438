// The game's number and date texts under a process locale whose decimal separator is a comma (de_DE.UTF-8,
// which scripts/install-deps.sh generates; without it, a comma facet on the C++ side alone): every text
// still reads with a point and without group separators, and the analytics file's numbers too.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Text.h"
#include "game/data/ToolMgr.h"
#include "game/data/UtilText.h"
#include "game/frame/DateText.h"
#include "game/frame/NumberText.h"
#include "game/sdkbundle/SDKBundle.h"

namespace game {
namespace {

// Puts the process under a locale that writes 1.234,5 and checks that the game's texts, its number
// parsers and the analytics file still use a point. The fixture installs the system's German
// locale or, failing that, the classic one with this facet, and restores the classic locale
// afterwards. The first test shows that the commas are in force; without it the others could pass
// under a locale that changes nothing.
struct CommaNumpunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character's value is the group size, so this is the number 3 and not the digit: 1234
  // becomes 1.234.
  std::string do_grouping() const override { return "\3"; }
};

class CommaLocaleTest : public testing::Test {
protected:
  CommaLocaleTest() {
    try {
      std::locale::global(std::locale("de_DE.UTF-8")); // the C locale follows a named one
      m_systemLocale = true;
    } catch (const std::runtime_error&) {
      // The constructor above throws when the system lacks the named locale. This replacement has
      // no name, so the C library's locale need not follow it, and m_systemLocale stays false. The
      // locale owns the facet and deletes it.
      std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    }
    engine::Scene::SetActive(&m_scene);
  }
  // The scene is emptied while it is still the active one. The classic locale has a name, so
  // setting it brings the C side back too.
  ~CommaLocaleTest() override {
    m_scene.Clear();
    engine::Scene::SetActive(nullptr);
    std::locale::global(std::locale::classic());
  }

  engine::Scene m_scene;
  bool m_systemLocale = false;
};

TEST_F(CommaLocaleTest, TheLocaleInForceWritesCommas) {
  std::ostringstream stream; // made after the switch: it takes the global locale
  stream << 1234.5;
  EXPECT_EQ(stream.str(), "1.234,5");
  if (m_systemLocale) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1,5") << "the C locale is the comma one too";
  } else {
    // A missing locale fails the test instead of letting it pass with half the check done.
    ADD_FAILURE() << "no de_DE.UTF-8 locale: run scripts/install-deps.sh; only the C++ side was checked";
  }
}

TEST_F(CommaLocaleTest, NumberAndDateTextsKeepThePoint) {
  using namespace std::chrono;
  engine::Text& label = m_scene.CreateGameObject("date").AddComponent<engine::Text>();
  Util::SetText(&label, local_days{2026y / 1 / 5});
  struct Case {
    std::string made, expected;
  };
  // The texts are made as this array is filled, with the comma locale already in force. 1234.125
  // is exact in binary, so it is a true tie, and 1234.13 shows that it rounds away from zero, not
  // to the even digit.
  const Case cases[] = {
      {DoubleToText(1234.5), "1234.5"},
      {DoubleToText(1.5e20), "1.5E+20"},
      {FormatFixed(1234.125, 2), "1234.13"},
      {ToolMgr::Instance().ACNum(999, true), "999.0"},
      {ToolMgr::Instance().GetTimeDesc(75), "01:15"},
      {FormatGeneralDateTime(local_days{2026y / 1 / 5} + hours(19) + minutes(7) + seconds(3)), "1/5/2026 7:07:03 PM"},
      {EventValueText(12345), "12345"},
      {label.GetText(), "2026-1-5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.made, c.expected);
  }
  double read = 0;
  ASSERT_EQ(ParseDouble("1234.5", read), NumberParseStatus::Ok);
  EXPECT_DOUBLE_EQ(read, 1234.5);
  EXPECT_EQ(ParseStoredAmount("0.25"), 0.25);
}

TEST_F(CommaLocaleTest, TheAnalyticsFileWritesItsNumbersWithAPoint) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "millstone-comma-analytics.jsonl";
  // Clears what an earlier run may have left, so the numbers found below come from this one.
  std::filesystem::remove(path);
  engine::Analytics::Open(path.string(), "comma");
  // The amount goes in as 4200 and is written in millionths: 4200 / 1000000 = 0.0042.
  engine::Analytics::ImpressionEvent({4200, "USD", engine::RevenuePrecision::Estimated, "unit", engine::AdKind::Banner},
                                     "unit");
  engine::Analytics::DesignEvent("minutes", 1.5);
  engine::Analytics::Close();
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  // The character after each number is part of the search, so extra digits would fail it as surely
  // as a decimal comma.
  EXPECT_NE(text.str().find("\"value\":0.0042,"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\"value\":1.5}"), std::string::npos) << text.str();
  std::filesystem::remove(path);
}

} // namespace
} // namespace game
