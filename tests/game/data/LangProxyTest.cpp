// Labels follow the language: a template key, a key set from code, and the fallback to the key; a date label.
#include <chrono>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/data/LangProxy.h"
#include "game/data/LanguageMgr.h"
#include "game/data/RefDataMgr.h"
#include "game/data/RefLanguage.h"
#include "game/data/UtilText.h"

namespace game {
namespace {

// The first line is filler, the second names the columns and the rows start on the third. "Two
// lines" has an empty DE cell, and its \\n puts a backslash and an n into the cell, not a line
// break.
constexpr const char* kTable = "note\tnote\tnote\n"
                               "Key\tCN\tDE\n"
                               "Free\t免费\tGratis\n"
                               "Two lines\t一\\n二\t\n"
                               "Coins {0}\t{0} 金币\t{0} Münzen\n";

class LangProxyTest : public testing::Test {
protected:
  // The loader returns kTable whatever table name it is asked for. The store and the scene are in
  // place before any label is made or language set.
  LangProxyTest() {
    engine::PrefStore::SetCurrent(m_store.get());
    engine::Scene::SetActive(&m_scene);
    RefDataMgr::Instance().SetTableLoader([](std::string_view) { return std::optional<std::string>(kTable); });
    RefDataMgr::Instance().LoadGeneric<std::string, RefLanguage>(*RefLanguage::cacheMap);
    LanguageMgr::Instance().SetCurLang(LanguageMgr::ENGLISH);
  }
  // The body runs before m_scene and m_store are destroyed, so the global pointers to them are
  // reset while both still exist.
  ~LangProxyTest() override {
    m_scene.Clear();
    RefDataMgr::Instance().SetTableLoader(nullptr);
    RefLanguage::cacheMap->Clear();
    engine::Scene::SetActive(nullptr);
    engine::PrefStore::SetCurrent(nullptr);
  }

  // The object stays inactive until text and key are both set, so LangProxy first becomes active
  // with its final values. With an empty key the label's own text serves as the key, as fromText
  // below expects.
  engine::Text& Label(const std::string& text, const std::string& key = "") {
    engine::GameObject& go = m_scene.CreateGameObject("label");
    go.SetActive(false);
    auto& label = go.AddComponent<engine::Text>();
    label.SetText(text);
    go.AddComponent<LangProxy>().key = key;
    go.SetActive(true);
    return label;
  }

  std::unique_ptr<engine::PrefStore> m_store = engine::PrefStore::InMemory();
  engine::Scene m_scene;
};

TEST_F(LangProxyTest, LabelsFollowTheLanguage) {
  engine::Text& fromKey = Label("ignored", "Free");
  engine::Text& fromText = Label("Free");
  engine::Text& fromCode = Label("");
  Util::SetText(&fromCode, "Two lines");
  engine::Text& formatted = Label("");
  // The argument goes into the translated pattern: "Coins {0}" becomes "{0} 金币" and then "12 金币".
  Util::SetTextFormat(&formatted, "Coins {0}", {"12"});
  engine::Text& untranslated = Label("Not in the table");

  // The key wins over the text "ignored". The table has no English column, so English shows the
  // key itself.
  EXPECT_EQ(fromKey.GetText(), "Free");
  // 40 reads the CN column, and 15 further down reads DE.
  LanguageMgr::Instance().SetCurLang(40);
  EXPECT_EQ(fromKey.GetText(), "免费");
  EXPECT_EQ(fromText.GetText(), "免费");
  EXPECT_EQ(fromCode.GetText(), "一\n二") << "a key set from code survives the change; \\n breaks the line";
  EXPECT_EQ(formatted.GetText(), "12 金币");
  EXPECT_EQ(untranslated.GetText(), "Not in the table");
  LanguageMgr::Instance().SetCurLang(15);
  EXPECT_EQ(fromCode.GetText(), "Two lines") << "an empty cell shows the key";
  EXPECT_EQ(fromKey.GetText(), "Gratis");
}

TEST_F(LangProxyTest, DestroyedLabelStopsListening) {
  engine::Text& label = Label("Free");
  engine::Text& other = Label("Free");
  // After this the reference `label` dangles, so only `other` is checked. The language change must
  // still reach it.
  m_scene.DestroyImmediate(&label.gameObject());
  LanguageMgr::Instance().SetCurLang(40);
  EXPECT_EQ(other.GetText(), "免费");
}

TEST_F(LangProxyTest, ADateShowsAsYearMonthDayWithoutLeadingZeros) {
  using namespace std::chrono;
  struct Case {
    local_seconds time;
    const char* text;
  };
  // Month, day and year are not padded, and the time of day is dropped: 23:59 on 21 December still
  // shows that day.
  const Case cases[] = {
      {local_days{2026y / 1 / 5}, "2026-1-5"},
      {local_days{2026y / 12 / 21} + hours(23) + minutes(59), "2026-12-21"},
      {local_days{1y / 1 / 1}, "1-1-1"},
  };
  for (const Case& c : cases) {
    engine::Text& label = Label("before");
    Util::SetText(&label, c.time);
    EXPECT_EQ(label.GetText(), c.text);
  }
  Util::SetText(nullptr, local_seconds{}); // a missing label: nothing
}

} // namespace
} // namespace game
