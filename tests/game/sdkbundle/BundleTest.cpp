// The SDK bundle: its event forms, the social queue, the logger's lines, the start-up's refusals (the game
// goes on), the settings file, the play-time tracker's minutes and days, and the local test network's
// impression revenue in the analytics file.
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "BundleWorld.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/ResourceStore.h"
#include "engine/services/Analytics.h"
#include "engine/services/Social.h"
#include "engine/services/TestAdNetwork.h"
#include "game/sdkbundle/AdsHandler.h"
#include "game/sdkbundle/FBMgr.h"
#include "game/sdkbundle/SDKBundle.h"
#include "game/sdkbundle/VornLog.h"
#include "game/sdkbundle/VornSDKBundleBehaviour.h"
#include "game/sdkbundle/VornSDKTime.h"

namespace game::bundle_test {
namespace {

// Keeps the order of capture, so a test that compares the result with a whole list also fails on
// an extra, missing or reordered event, which a Contains check would let pass.
std::vector<std::string> Names(const engine::AnalyticsCapture& capture, const std::string& kind) {
  std::vector<std::string> names;
  for (const auto& event : capture.Events()) {
    if (event.kind == kind) {
      names.push_back(event.event);
    }
  }
  return names;
}

class BundleTest : public BundleWorld {};

TEST_F(BundleTest, DesignEventsInTheirDictionaryAndArrayForms) {
  engine::AnalyticsCapture analytics;
  engine::LogCapture log;
  // The dictionary form sends one event for each pair, named event:key:value, so two pairs give
  // e:a:1 and e:b:2. The array form further down joins its values into a single event instead.
  SDKBundle::TrackCustomEvent("e", EventProperties{{"a", 1}, {"b", 2}});
  // An optional without a value still sends the event, under its bare name with no colon.
  SDKBundle::TrackCustomEvent("plain", std::optional<EventProperties>());
  SDKBundle::TrackCustomEvent("minutes", std::vector<EventValue>{12});
  EXPECT_FALSE(log.Contains("More than"));
  // Five values are one over the limit of four. The error is logged, but the event is neither
  // dropped nor cut: x:1:2:3:4:5 is expected below with all five.
  SDKBundle::TrackCustomEvent("x", std::vector<EventValue>{1, 2, 3, 4, 5});
  SDKBundle::GameProductionEvent(2, 3);
  EXPECT_EQ(Names(analytics, "design"),
            (std::vector<std::string>{"e:a:1", "e:b:2", "plain", "minutes:12", "x:1:2:3:4:5", "production:2:3"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           " SDKBundle/Event Error: More than  4 events count, please use other methods!"));
}

TEST_F(BundleTest, SocialEventsWaitForTheSdkAndGoOutNamesFirstThenPairs) {
  engine::AnalyticsCapture analytics;
  // Init only begins the start-up. Until the Tick below, the events wait, and those with
  // properties wait apart from the bare names. Tracked as A, B, C they leave as A, C, B, because C
  // overtakes B, which carries a pair. That is why the last captured event below is B with its
  // level field.
  FBMgr::Instance().Init();
  SDKBundle::TrackFaceBookCustomEvent("A");
  SDKBundle::TrackFaceBookCustomEvent("B", EventProperties{{"level", 3}});
  SDKBundle::TrackFaceBookCustomEvent("C");
  EXPECT_TRUE(Names(analytics, "social").empty());
  engine::Social::Tick(); // the SDK answers its initialisation
  EXPECT_TRUE(FBMgr::Instance().isInit);
  EXPECT_EQ(Names(analytics, "social"), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(analytics.Events().back().fields, (std::vector<std::pair<std::string, std::string>>{{"level", "3"}}));
  // No Tick follows this call, so the event can only have been sent directly and not from the
  // queue.
  SDKBundle::TrackFaceBookCustomEvent("D");
  EXPECT_EQ(Names(analytics, "social").back(), "D") << "sent at once once the SDK is up";
}

TEST_F(BundleTest, TheLoggerWritesItsFormatAtTheLevelsItIsSetTo) {
  EXPECT_EQ(VornLog::Format("Tag", "text"), " SDKBundle/Tag: text");
  struct Case {
    VornLogLevel level;
    bool log, warning, error;
  };
  // A level lets through its own lines and the more severe ones: WARNING drops the plain line but
  // keeps the warning and the error.
  for (const Case c : {Case{VornLogLevel::ERROR, false, false, true}, Case{VornLogLevel::WARNING, false, true, true},
                       Case{VornLogLevel::DEBUG, true, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.level));
    VornLog::Initialize(c.level);
    // A fresh capture for each row, since an error line left from the ERROR row would otherwise
    // satisfy the later rows too.
    engine::LogCapture log;
    VornLog::Log("T", "l");
    VornLog::LogW("T", "w");
    VornLog::LogE("T", "e");
    EXPECT_EQ(log.Contains(" SDKBundle/T: l"), c.log);
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, " SDKBundle/T: w"), c.warning);
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, " SDKBundle/T: e"), c.error);
  }
}

TEST_F(BundleTest, TheLoggersSwitchIsTheEngineLogsSwitch) {
  // Switches the log on again however the test is left; a log left off would silence the captures
  // of later tests in the same process.
  struct SwitchBackOn {
    ~SwitchBackOn() { engine::Log::SetEnabled(true); }
  } switchBackOn; // the switch is the whole process's
  engine::LogCapture log;
  VornLog::DisableLogs();
  EXPECT_FALSE(VornLog::IsLogsEnabled());
  EXPECT_FALSE(engine::Log::IsEnabled());
  VornLog::LogE("T", "e");
  // Written past VornLog, straight to the engine's log: these lines must vanish as well, which
  // shows that there is one shared switch and not a second one in the logger.
  engine::Log::Error("an engine error");
  engine::Log::Info("an engine line");
  EXPECT_TRUE(log.Lines().empty());
  VornLog::EnableLogs();
  engine::Log::Info("an engine line");
  EXPECT_TRUE(log.Contains("an engine line"));
  // The opposite direction: a change made at the engine's side must be seen through VornLog.
  engine::Log::SetEnabled(false);
  EXPECT_FALSE(VornLog::IsLogsEnabled());
  VornLog::Initialize(VornLogLevel::DEBUG); // start-up switches it on
  EXPECT_TRUE(engine::Log::IsEnabled());
}

// The analytics file's impression lines: (type, unit, value) in the order written.
struct ImpressionLine {
  std::string type, unit;
  // Stays -1 when the line has no number to read. The lower bounds in the revenue test are all
  // positive, so such a line fails there and is not taken for zero revenue.
  double value = -1;
};

// Returns the text between the quotes after "key":, or an empty string when the key is absent. For
// type in "type":"banner" the opening pattern is 8 characters long, so the value begins 8 after
// the match and ends before the next quote, 6 characters on. It expects no space after the colon
// and no escaped quote in the value.
std::string JsonText(const std::string& line, const std::string& key) {
  const std::string open = "\"" + key + "\":\"";
  const size_t from = line.find(open);
  return from == std::string::npos
             ? std::string()
             : line.substr(from + open.size(), line.find('"', from + open.size()) - from - open.size());
}

// Other events in the file are skipped. A file that cannot be opened gives an empty list, which
// the caller's check of the size catches.
std::vector<ImpressionLine> ImpressionLines(const std::filesystem::path& path) {
  std::vector<ImpressionLine> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    if (line.find("\"name\":\"ad_impression\"") == std::string::npos) {
      continue;
    }
    EXPECT_EQ(JsonText(line, "currency"), "USD") << line;
    EXPECT_EQ(JsonText(line, "precision"), "estimated") << line;
    ImpressionLine impression{JsonText(line, "type"), JsonText(line, "unit")};
    const size_t value = line.find("\"value\":");
    if (value != std::string::npos) {
      // The 8 is the length of "value": with its quotes and colon. from_chars stops at the first
      // character that is not part of the number, so the rest of the line may follow it, and it
      // leaves the -1 alone when it finds no number.
      std::from_chars(line.data() + value + 8, line.data() + line.size(), impression.value);
    }
    lines.push_back(impression);
  }
  return lines;
}

TEST_F(BundleTest, TheTestNetworksRevenueOfEachAdvertKindReachesTheAnalyticsFile) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "millstone-bundle-revenue.jsonl";
  // Removed first, so that only lines of this run can be counted.
  std::filesystem::remove(path);
  engine::Analytics::Open(path.string(), "revenue");
  auto owned = std::make_unique<engine::TestAdNetwork>(engine::TestAdSettings{1.0f, 0.0f, 0.5f}, 7);
  // Taken before the pointer is moved into Install; the move hands over ownership but the object
  // stays where it is, so the reference holds until another network is installed.
  engine::TestAdNetwork& testNetwork = *owned;
  engine::AdNetwork::Install(std::move(owned));
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      testNetwork.Tick(); // the runtime's step of the network, at the start of each frame
      Frame();
    }
  };
  AdsHandler& adapter = AdsHandler::Instance();
  adapter.Init();
  frames(3);
  ASSERT_TRUE(adapter.IsInterstitialADReady());
  ASSERT_TRUE(adapter.IsRewardADReady());
  adapter.ShowInterstitialAD();
  frames(60); // it runs 0.5 s and closes
  // Shown only after the interstitial has had time to close. The lines are compared by position
  // further down, so the order of the three adverts here must match the order of the expected
  // rows.
  adapter.ShowRewardAD();
  frames(60);
  adapter.ShowBanner(); // none loaded yet: shown once it loads
  frames(3);
  // Closed before it is read back, so that the lines are complete on disk.
  engine::Analytics::Close();
  engine::AdNetwork::Install(nullptr); // before the scene goes: its overlay lives there

  const std::vector<ImpressionLine> lines = ImpressionLines(path);
  // Must end the test on a mismatch: the loop runs over lines but also indexes expected, and a
  // fourth line would read past its three rows.
  ASSERT_EQ(lines.size(), 3u);
  struct Expected {
    const char* type;
    std::string unit;
    double low, high;
  };
  const Expected expected[] = {{"interstitial", adapter.interId, 0.002, 0.012},
                               {"rewarded_video", adapter.rewardId, 0.008, 0.030},
                               {"banner", adapter.bannerId, 0.0002, 0.0015}};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(expected[i].type);
    EXPECT_EQ(lines[i].type, expected[i].type);
    EXPECT_EQ(lines[i].unit, expected[i].unit);
    EXPECT_GE(lines[i].value, expected[i].low);
    EXPECT_LE(lines[i].value, expected[i].high);
  }
  std::filesystem::remove(path);
}

TEST_F(BundleTest, AStartUpObjectBelowTheRootStopsTheBundleButNotTheScene) {
  engine::LogCapture log;
  engine::GameObject& parent = engine::GameObject::Create("Parent");
  // The start-up runs inside AddComponent, so its refusal can be checked before any frame.
  engine::GameObject::Create("Bundle", &parent.transform()).AddComponent<VornSDKBundleBehaviour>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "must be placed at the root level"));
  EXPECT_EQ(VornSDKBundleBehaviour::RunningInstance(), nullptr);
  EXPECT_FALSE(AdsHandler::HasInstance()) << "no ad policy was started";
  Frame(); // the scene runs on
}

TEST_F(BundleTest, MissingSettingsStopTheBundleWithItsMessageAndAGoodStartRunsEveryStep) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "millstone-bundle-no-settings";
  std::filesystem::create_directories(empty);
  {
    // The inner block limits the life of this store. It is taken out of use before it is
    // destroyed, so no active pointer to it remains, and its directory is deleted only after that.
    engine::ResourceStore noSettings(empty);
    engine::ResourceStore::SetActive(&noSettings);
    engine::LogCapture log;
    engine::GameObject::Create("Bundle").AddComponent<VornSDKBundleBehaviour>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't find VornSDKBundle Settings file."));
    EXPECT_EQ(VornSDKBundleBehaviour::RunningInstance(), nullptr);
    engine::ResourceStore::SetActive(nullptr);
  }
  std::filesystem::remove_all(empty);

  engine::LogCapture log; // the game's own settings file
  engine::GameObject& bundle = engine::GameObject::Create("Bundle2");
  bundle.AddComponent<VornSDKBundleBehaviour>();
  ASSERT_EQ(VornSDKBundleBehaviour::RunningInstance(), bundle.GetComponent<VornSDKBundleBehaviour>());
  EXPECT_TRUE(log.Contains(" SDKBundle/VornSDKBundle: Initializing Analytics"));
  EXPECT_TRUE(log.Contains(" SDKBundle/VornSDKBundle: Initializing Ad"));
  EXPECT_TRUE(AdsHandler::Instance().IsInitSuccess());
  EXPECT_NE(bundle.GetComponent<VornSDKTime>(), nullptr);
  EXPECT_NE(scene.FindRoot("AnalyticsSDK"), nullptr);
  // Parse falls back to 15 for this setting, as the settings test below shows, so 210 proves that
  // the file was really read.
  EXPECT_FLOAT_EQ(SDKBundle::GetInterIntervalTime(), 210.0f); // the shipped pacing
  EXPECT_EQ(SDKBundle::GetRewardUnitID(), "test-reward");
}

TEST_F(BundleTest, TheSettingsFileReportsWhatItCannotUseAndKeepsTheDefault) {
  engine::LogCapture log;
  const SDKBundleSettings settings = SDKBundleSettings::Parse("# comment\n"
                                                              "enableFPS = yes\n"
                                                              "interstitialIntervalTime = -3\n"
                                                              "androidRewardAdUnitID = unit # note\n"
                                                              "colour = red\n"
                                                              "gameKey = abc\n"
                                                              "no equals sign\n",
                                                              "Settings.txt");
  EXPECT_FALSE(settings.enableFPS);
  EXPECT_FLOAT_EQ(settings.interstitialIntervalTime, 15.0f);
  EXPECT_EQ(settings.androidRewardAdUnitID, "unit");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Settings.txt:2: enableFPS must be true or false"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Settings.txt:3: interstitialIntervalTime must be"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Settings.txt:5: unknown setting \"colour\""));
  // Unlike colour, this name passes without any message.
  EXPECT_FALSE(log.Contains("gameKey"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Settings.txt:7: expected \"name = value\""));
}

// The play-time tracker on a given first day, started with the stored minutes and day count.
class PlayTimeTest : public BundleWorld {
protected:
  // Set the clock, the stored values and the analytics capture before calling this: the frame in
  // here runs Start, which reads the stored state and may already report.
  VornSDKTime& StartTracker() {
    VornSDKTime& tracker = engine::GameObject::Create("Time").AddComponent<VornSDKTime>();
    Frame(); // its Start
    return tracker;
  }
  static constexpr auto kFirstDay = std::chrono::sys_days{std::chrono::year{2025} / 12 / 18};
};

TEST_F(PlayTimeTest, AFirstStartStoresTheDateAndReportsMinuteZero) {
  engine::Clock::SetFixed(kFirstDay + std::chrono::hours{15});
  engine::AnalyticsCapture analytics;
  const VornSDKTime& tracker = StartTracker();
  EXPECT_EQ(tracker.CountMinutes(), 0);
  EXPECT_EQ(store->GetInt(VornSDKTime::COUNT_MINUTE_KEY), 0);
  // Only the day is kept: the clock stands at 15:00, yet midnight is stored.
  EXPECT_EQ(store->GetString(VornSDKTime::FIRST_VORNSDK_TIME_KEY), "12/18/2025 12:00:00 AM");
  EXPECT_EQ(Names(analytics, "design"), (std::vector<std::string>{"minutes_thousand:0", "minutes:0"}));
  // Slightly more than a minute, so that rounding in the summed frame times cannot leave the count
  // just short.
  RunFor(60.05);
  EXPECT_EQ(Names(analytics, "design").back(), "minutes:1");
}

TEST_F(PlayTimeTest, CountingStopsAt300Minutes) {
  engine::Clock::SetFixed(kFirstDay);
  store->SetInt(VornSDKTime::COUNT_MINUTE_KEY, 299);
  store->SetString(VornSDKTime::FIRST_VORNSDK_TIME_KEY, "12/18/2025 12:00:00 AM");
  engine::AnalyticsCapture analytics;
  const VornSDKTime& tracker = StartTracker();
  // Long enough for two more minutes: the first takes the count from 299 to 300, the second must
  // not be counted. The full list below also shows that the start itself reports nothing here.
  RunFor(130);
  EXPECT_EQ(tracker.CountMinutes(), 300);
  EXPECT_EQ(Names(analytics, "design"), (std::vector<std::string>{"minutes_thousand:300"}));
}

TEST_F(PlayTimeTest, AStartTwoDaysLaterCountsTwoDaysAndThenReportsOnlyThousands) {
  engine::Clock::SetFixed(kFirstDay + std::chrono::days{2} + std::chrono::hours{1});
  store->SetInt(VornSDKTime::COUNT_MINUTE_KEY, 7);
  store->SetString(VornSDKTime::FIRST_VORNSDK_TIME_KEY, "12/18/2025 12:00:00 AM");
  engine::AnalyticsCapture analytics;
  const VornSDKTime& tracker = StartTracker();
  // Two days and one hour after the stored midnight count as 2 whole days.
  EXPECT_EQ(tracker.CountDayKey(), 2);
  EXPECT_EQ(store->GetInt(VornSDKTime::COUNT_DAY_KEY), 2);
  RunFor(60.05);
  // The stored 7 becomes 8 after one minute. Neither the start nor that minute sends the plain
  // minutes event seen on a first start.
  EXPECT_EQ(Names(analytics, "design"), (std::vector<std::string>{"minutes_thousand:8"}));
}

} // namespace
} // namespace game::bundle_test
