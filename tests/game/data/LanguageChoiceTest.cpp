// A language whose font a host fetches on demand (the browser page's Chinese, Japanese and Korean font) is set
// only once its font has come: the texts stay in the language before until then, the last choice made
// meanwhile wins, and a font that could not be had leaves the language as it was. The start waits the same way.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/OnDemandFiles.h"
#include "engine/prefs/PrefStore.h"
#include "game/data/LanguageMgr.h"

namespace game {
namespace {

constexpr std::int32_t kGerman = 15;
constexpr std::int32_t kJapanese = 22;
constexpr std::int32_t kKorean = 23;

class LanguageChoiceTest : public testing::Test {
protected:
  LanguageChoiceTest() {
    engine::PrefStore::SetCurrent(m_store.get());
    LanguageMgr::Instance().Init();
    engine::OnDemandFiles::SetFetcher([this](const std::string& file, std::function<void(bool)> done) {
      m_asked.push_back(file);
      m_waiting.push_back(std::move(done));
    });
  }
  ~LanguageChoiceTest() override {
    engine::OnDemandFiles::SetFetcher(nullptr);
    engine::PrefStore::SetCurrent(nullptr);
  }
  // Answers the oldest fetch still waiting.
  void Arrive(bool fetched) {
    ASSERT_FALSE(m_waiting.empty());
    auto done = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    done(fetched);
  }
  static std::int32_t Current() { return LanguageMgr::Instance().CurLang(); }
  int Stored() const { return m_store->GetInt("CurLanguage", -1); }

  std::unique_ptr<engine::PrefStore> m_store = engine::PrefStore::InMemory();
  std::vector<std::string> m_asked;
  std::vector<std::function<void(bool)>> m_waiting;
};

TEST_F(LanguageChoiceTest, AFontFetchedOnDemandComesBeforeItsLanguage) {
  LanguageMgr& languages = LanguageMgr::Instance();
  languages.ChooseLanguage(kGerman);
  EXPECT_EQ(Current(), kGerman) << "a language of the Latin font is set at once";
  EXPECT_TRUE(m_asked.empty());

  languages.ChooseLanguage(kKorean);
  EXPECT_EQ(m_asked, std::vector<std::string>{"Fonts/wqy-microhei.ttc"});
  EXPECT_EQ(Current(), kGerman) << "waiting for the font";
  EXPECT_EQ(Stored(), kGerman);
  Arrive(true);
  EXPECT_EQ(Current(), kKorean);
  EXPECT_EQ(Stored(), kKorean);
}

TEST_F(LanguageChoiceTest, OfTheChoicesMadeWhileAFontIsOnItsWayTheLastWins) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> choices;
    std::vector<bool> arrivals; // each fetch's answer, oldest first
    std::int32_t shown;
  };
  for (const Case& c : {
           Case{"back to the language shown", {kKorean, LanguageMgr::ENGLISH}, {true}, LanguageMgr::ENGLISH},
           Case{"another language of the same font", {kKorean, kJapanese}, {true, true}, kJapanese},
           Case{"a Latin language meanwhile", {kKorean, kGerman}, {true}, kGerman},
           Case{"the font could not be had", {kKorean}, {false}, LanguageMgr::ENGLISH},
       }) {
    SCOPED_TRACE(c.what);
    LanguageMgr::Instance().SetCurLang(LanguageMgr::ENGLISH);
    engine::LogCapture log;
    for (const std::int32_t language : c.choices) {
      LanguageMgr::Instance().ChooseLanguage(language);
    }
    for (const bool fetched : c.arrivals) {
      Arrive(fetched);
    }
    EXPECT_TRUE(m_waiting.empty());
    EXPECT_EQ(Current(), c.shown);
    EXPECT_EQ(Stored(), c.shown);
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "could not be fetched"), !c.arrivals.back());
  }
}

TEST_F(LanguageChoiceTest, TheStartInALanguageOfAFetchedFontWaitsForIt) {
  m_store->SetInt("CurLanguage", kKorean); // chosen in an earlier session
  LanguageMgr::Instance().Init();
  EXPECT_EQ(Current(), LanguageMgr::ENGLISH) << "the texts are English until the font is there";
  EXPECT_EQ(m_asked.size(), 1u);
  Arrive(true);
  EXPECT_EQ(Current(), kKorean);
  EXPECT_EQ(Stored(), kKorean);
}

} // namespace
} // namespace game
