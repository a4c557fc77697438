// Adverts, analytics and the crash copy in the real game, headless, against the local test ad network:
// the interstitial cooldown of a first launch, rewarded adverts watched to the end or closed early behind
// which the game is paused, "No Ad Ready!" with no fill, the back-off of failed loads in the analytics
// file, and progress that survives a kill with SIGSEGV.
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/GameProcess.h"

namespace {

using testsupport::DumpStore;
using testsupport::LoadStore;
using testsupport::ReadFile;
using testsupport::RunMillstone;
using testsupport::WaitForLog;

struct Line {
  double time = 0;
  std::string kind;
  std::string name;
};

std::vector<Line> ReadEvents(const std::string& path) {
  std::vector<Line> lines;
  std::istringstream text(ReadFile(path));
  std::string line;
  while (std::getline(text, line)) {
    const auto json = nlohmann::json::parse(line);
    lines.push_back(
        {json.at("time").get<double>(), json.at("kind").get<std::string>(), json.at("name").get<std::string>()});
  }
  return lines;
}

std::vector<double> TimesOf(const std::vector<Line>& lines, const std::string& name) {
  std::vector<double> times;
  for (const Line& line : lines) {
    if (line.name == name) {
      times.push_back(line.time);
    }
  }
  return times;
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

class AdvertRunTest : public ::testing::Test {
protected:
  void Store(const std::string& dump) { ASSERT_EQ(LoadStore(save, dump), 0); }
  // Runs the game headless for `seconds` with the script and the ad settings.
  void Play(const std::string& script, int seconds, const std::string& ads) {
    std::ofstream(m_dir.Path("script.txt")) << script;
    const auto result = RunMillstone({"--headless", "--seconds", std::to_string(seconds), "--save", save, "--script",
                                      m_dir.Path("script.txt"), "--log", m_dir.Path("log"), "--ads", ads, "--analytics",
                                      m_dir.Path("events")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    m_log = ReadFile(m_dir.Path("log"));
    m_events = ReadEvents(m_dir.Path("events"));
    m_stored = DumpStore(save);
    EXPECT_EQ(m_log.find("no element"), std::string::npos) << m_log;
  }
  std::string Stored(const std::string& key) const {
    const auto it = m_stored.find(key);
    return it == m_stored.end() ? "absent" : it->second.kind + " " + it->second.value;
  }

  testsupport::TempDir m_dir;
  const std::string save = m_dir.Path("s.db");
  std::string m_log;
  std::vector<Line> m_events;
  std::map<std::string, testsupport::StoredValue> m_stored;
};

// A rich map with one porter: each further porter asks for an interstitial.
constexpr const char* kPorterStore = "Gold\ttext\t1000000\nWorker_Number_1\tint\t1\nTutorialID\tint\t4\n";

TEST_F(AdvertRunTest, AFirstLaunchShowsNoInterstitialBefore180SecondsAndOneAfter) {
  Store(kPorterStore);
  Play("100 tap MainWindow Root/btnPorter\n"
       "200 tap MainWindow Root/btnPorter\n",
       205, "fill=1,load=0,show=0.5");
  EXPECT_EQ(Stored("Worker_Number_1"), "int 3");
  EXPECT_EQ(CountOf(m_log, "【Skip Inter! IsRemoveAD_False:InterTime_False"), 1) << "the porter at 100 s";
  EXPECT_EQ(Stored("PLAYER_INTERSTITIAL_AD_COUNT"), "int 1");
  EXPECT_EQ(Stored("IS_FIRST_KEY"), "int -1");
  const std::vector<double> shown = TimesOf(m_events, "ad_Total_Interstitial_Showed");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_GE(shown[0], 200.0);
  EXPECT_EQ(TimesOf(m_events, "ad_Interstitial_Count_1").size(), 1u) << "the social counter event";
}

TEST_F(AdvertRunTest, ALaterLaunchWaits60SecondsAndTheIntervalAfterAShow) {
  Store(std::string(kPorterStore) + "IS_FIRST_KEY\tint\t-1\nPLAYER_INTERSTITIAL_AD_COUNT\tint\t4\n");
  Play("50 tap MainWindow Root/btnPorter\n"  // still in the first wait
       "80 tap MainWindow Root/btnPorter\n"  // shown
       "90 tap MainWindow Root/btnPorter\n"  // 10 s after the close: within the shipped 210 s interval
       "292 tap MainWindow Root/btnPorter\n" // shown again
       ,
       294, "fill=1,load=0,show=0.5");
  EXPECT_EQ(Stored("PLAYER_INTERSTITIAL_AD_COUNT"), "int 6");
  EXPECT_EQ(TimesOf(m_events, "ad_Total_Interstitial_Showed").size(), 2u);
  EXPECT_EQ(CountOf(m_log, "【Skip Inter!"), 2);
  EXPECT_EQ(TimesOf(m_events, "ad_Interstitial_Count_5").size(), 1u);
  EXPECT_TRUE(TimesOf(m_events, "ad_Interstitial_Count_6").empty());
}

// The free-upgrade advert: no gold, the Add upgrade bought once, so its advert button shows.
constexpr const char* kAdButtonStore = "Gold\ttext\t0\nUpgrade_Level_Add_1\tint\t1\nTutorialID\tint\t4\n";
constexpr const char* kAdButton = "tap MainWindow Root/BottomPanel/Add/btnAD";

TEST_F(AdvertRunTest, ARewardWatchedToItsEndIsGrantedOnceAfterTheGameResumes) {
  Store(kAdButtonStore);
  Play(std::string("2 ") + kAdButton + "\n", 8, "fill=1,load=0.5,show=3");
  EXPECT_EQ(Stored("Upgrade_Level_Add_1"), "int 2") << "one free upgrade";
  EXPECT_EQ(Stored("PLAYER_AD_COUNT"), "int 1");
  // Behind the advert the game had focus loss and pause (its store flushed), then resume and focus.
  const size_t shown = m_log.find("TestAdNetwork: showing a test rewarded advert");
  const size_t flushed = m_log.find("LocalSave.SaveAll: progress saved", shown);
  const size_t ended = m_log.find("TestAdNetwork: the advert ran to its end", shown);
  const size_t earned = m_log.find("【HandleUserEarnedReward event received", shown);
  ASSERT_NE(shown, std::string::npos) << m_log;
  EXPECT_LT(flushed, ended) << "the store is flushed as the advert covers the game";
  EXPECT_LT(ended, earned) << "the reward is handled only once the game runs again";
  EXPECT_EQ(CountOf(m_log, "【HandleUserEarnedReward event received"), 1);
  // Game time stood still behind the advert: the reward is reported at the game time of the show.
  const std::vector<double> done = TimesOf(m_events, "ad_FreeUpgrade_Reward_Done");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_LT(done[0], 2.1);
  EXPECT_EQ(TimesOf(m_events, "ad_Reward_Count_1").size(), 1u);
}

TEST_F(AdvertRunTest, ARewardedAdvertClosedBeforeItsEndGrantsNothing) {
  Store(kAdButtonStore);
  // The script's clock goes on while the advert covers the game: the close lands 1 s into the advert.
  Play(std::string("2 ") + kAdButton + "\n3 tap Advert Close\n", 8, "fill=1,load=0.5,show=3");
  EXPECT_NE(m_log.find("TestAdNetwork: the advert was closed early"), std::string::npos) << m_log;
  EXPECT_EQ(Stored("Upgrade_Level_Add_1"), "int 1");
  EXPECT_EQ(Stored("PLAYER_AD_COUNT"), "absent");
  EXPECT_TRUE(TimesOf(m_events, "ad_Total_Reward_Done").empty());
  EXPECT_EQ(TimesOf(m_events, "ad_Total_Reward_Showed").size(), 1u);
}

TEST_F(AdvertRunTest, WithAdvertsOffTheButtonShowsNoAdReadyAndReportsAtMostOncePerFiveSeconds) {
  Store(kAdButtonStore);
  std::string script;
  for (int tap = 0; tap < 8; ++tap) { // 2, 3, ... 9 s
    script += std::to_string(2 + tap) + " " + kAdButton + "\n";
  }
  Play(script, 10, "off");
  EXPECT_EQ(CountOf(m_log, "No Ad Ready!"), 8);
  EXPECT_EQ(TimesOf(m_events, "ad_FreeUpgrade_Reward_BtnClick").size(), 8u);
  const std::vector<double> notLoaded = TimesOf(m_events, "ad_Total_Reward_Not_Load");
  ASSERT_EQ(notLoaded.size(), 2u);
  EXPECT_GE(notLoaded[1] - notLoaded[0], 5.0);
  EXPECT_EQ(TimesOf(m_events, "ad_FreeUpgrade_Reward_Not_Load").size(), 2u);
  EXPECT_EQ(Stored("Upgrade_Level_Add_1"), "int 1");
}

TEST_F(AdvertRunTest, LoadFailuresAnsweredAtOnceAreRequestedAgain1_2_3_5_9SecondsApart) {
  Play("", 22, "fill=0,load=0");
  const std::vector<double> requests = TimesOf(m_events, "ad_Total_Interstitial_Request");
  ASSERT_GE(requests.size(), 6u);
  const double expected[] = {1, 2, 3, 5, 9};
  for (size_t gap = 0; gap < 5; ++gap) {
    EXPECT_NEAR(requests[gap + 1] - requests[gap], expected[gap], 0.05) << "gap " << gap;
  }
  EXPECT_EQ(TimesOf(m_events, "ad_Total_Interstitial_LoadFailed:No fill.").size(), requests.size());
}

TEST_F(AdvertRunTest, APurchaseSurvivesAKillWithSigsegvAndIsThereOnTheNextStart) {
  Store("TutorialID\tint\t4\n");
  // The screenshot line (refused headless) marks a moment after the purchase; no autosave in between.
  std::ofstream(m_dir.Path("script.txt")) << "1 tap MainWindow Root/BottomPanel/Add\n2 screenshot mark.png\n";
  const int pid = testsupport::StartMillstone({"--headless", "--realtime", "--autosave", "0", "--save", save,
                                               "--script", m_dir.Path("script.txt"), "--log", m_dir.Path("log")},
                                              m_dir.Path("out"));
  ASSERT_TRUE(WaitForLog(pid, m_dir.Path("log"), "Cannot take the screenshot mark.png"));
  kill(pid, SIGSEGV);
  EXPECT_NE(testsupport::WaitForExit(pid), 0) << "the run still dies of the signal (a sanitizer reports it first)";
  EXPECT_EQ(DumpStore(save).count("Upgrade_Level_Add_1"), 0u) << "not saved before the crash";
  ASSERT_TRUE(std::ifstream(save + ".crash").good());

  Play("", 1, "off");
  EXPECT_EQ(Stored("Upgrade_Level_Add_1"), "int 1");
  EXPECT_NE(m_log.find("recovered its"), std::string::npos) << m_log;
  EXPECT_NE(m_log.find("【CrashCallBack :CarshCallBack"), std::string::npos);
  EXPECT_FALSE(std::ifstream(save + ".crash").good()) << "applied and removed";
}

} // namespace
