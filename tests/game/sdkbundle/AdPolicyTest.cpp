// The ad policy and its adapter against a scripted ad network: the interstitial cooldown of a first and a
// later launch, the throttles and the back-off of failed loads, a reward that arrives from the network's
// thread in the middle of a frame, the counter events, the minutes reported with an opened advert, and the
// impression-revenue listener on every loaded advert and banner.
#include <thread>

#include "BundleWorld.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "game/frame/GameContext.h"
#include "game/sdkbundle/AdManager.h"
#include "game/sdkbundle/AdsHandler.h"
#include "game/sdkbundle/FBMgr.h"
#include "game/sdkbundle/SDKBundle.h"
#include "game/sdkbundle/VornSDKTime.h"
#include "game/sdkbundle/WaitRequest.h"

namespace game::bundle_test {
namespace {

using engine::AdFormat;

class AdPolicyTest : public BundleWorld {
protected:
  AdManager& Policy() { return AdManager::Instance(); }
  AdsHandler& Adapter() { return AdsHandler::Instance(); }
  // The policy started as the bundle starts it, the SDK ready and one advert of each format loaded.
  void StartWithAdverts(bool firstLaunch) {
    store->SetInt(AdManager::IS_FIRST_KEY, firstLaunch ? 1 : -1);
    Policy().Init();
    ScriptedAdNetwork::FromNetworkThread(network->initDone);
    Frame(); // the SDK's answer: a load of each format
    network->Answer(network->LoadsOf(AdFormat::Interstitial).back(), true);
    network->Answer(network->LoadsOf(AdFormat::Rewarded).back(), true);
    Frame();
    ASSERT_TRUE(Policy().IsInterstitialADReady());
    ASSERT_TRUE(Policy().IsRewardADReady());
  }
};

TEST_F(AdPolicyTest, TheInterstitialCooldownOfAFirstAndALaterLaunch) {
  struct Case {
    bool firstLaunch;
    double notYet; // game seconds at which the cooldown still runs
    double due;    // and by which an interstitial is due: the count starts full, so right after the wait
  };
  for (const Case c : {Case{true, 179.9, 180.1}, Case{false, 59.9, 60.1}}) {
    SCOPED_TRACE(c.firstLaunch ? "first launch" : "later launch");
    GameContext::Current().Clear();
    scene.Clear();
    store->DeleteAll();
    engine::Time::Reset();
    StartWithAdverts(c.firstLaunch);
    RunFor(c.notYet - engine::Time::GameTime());
    EXPECT_FALSE(Policy().IsReadyInterTime());
    engine::LogCapture log;
    Policy().ShowInterstitialAD();
    EXPECT_TRUE(log.Contains("【Skip Inter! IsRemoveAD_False:InterTime_False"));
    EXPECT_EQ(network->shows, 0);
    RunFor(c.due - engine::Time::GameTime());
    EXPECT_TRUE(Policy().IsReadyInterTime());
    Policy().ShowInterstitialAD();
    EXPECT_EQ(network->shows, 1);
    EXPECT_EQ(store->GetInt(AdManager::INTERSTITIAL_AD_COUNT), 1);
    EXPECT_EQ(store->GetInt(AdManager::IS_FIRST_KEY), -1);
    // The next one needs a whole interval (the shipped settings') from the close.
    ScriptedAdNetwork::FromNetworkThread(network->shown.closed);
    RunFor(SDKBundle::GetInterIntervalTime() - 5);
    EXPECT_FALSE(Policy().IsReadyInterTime());
    RunFor(5.1);
    EXPECT_TRUE(Policy().IsReadyInterTime());
    network->shows = 0;
  }
}

TEST_F(AdPolicyTest, ADueInterstitialWithNoneLoadedStaysDueAndReportsOncePerFiveSeconds) {
  store->SetInt(AdManager::IS_FIRST_KEY, -1);
  Policy().Init();
  engine::AnalyticsCapture analytics;
  RunFor(75.1);
  ASSERT_TRUE(Policy().IsReadyInterTime());
  for (int tap = 0; tap < 4; ++tap) {
    Policy().ShowInterstitialAD();
    RunFor(2);
  }
  EXPECT_TRUE(Policy().IsReadyInterTime());
  EXPECT_EQ(analytics.Count("ad_Total_Interstitial_Not_Load"), 2) << "at 0 s and 6 s of the taps at 0, 2, 4, 6";
}

// Probe: a component updated before the adapter that makes the network report from another thread in the
// middle of the frame.
class MidFrameReporter : public engine::Component {
public:
  std::function<void()> report;
  int rewardCountSeen = -1;

protected:
  void Update() override {
    if (report) {
      ScriptedAdNetwork::FromNetworkThread(report);
      report = nullptr;
      rewardCountSeen = AdManager::Instance().RewardAdCount();
    }
  }
};

TEST_F(AdPolicyTest, ARewardFromTheNetworkThreadMidFrameIsHandledOnTheRunsThreadAndDone100msLater) {
  MidFrameReporter& reporter = engine::GameObject::Create("Reporter").AddComponent<MidFrameReporter>();
  StartWithAdverts(false);
  RunFor(80);
  ASSERT_TRUE(Policy().IsReadyInterTime());
  int done = 0;
  std::thread::id handledOn;
  Adapter().OnRVRewardUserEvent.AddListener([&] { handledOn = std::this_thread::get_id(); });
  Policy().ShowRewardAD(
      "Coin", [&] { ++done; }, nullptr);
  ASSERT_EQ(network->shows, 1);
  reporter.report = network->shown.earnedReward;
  Frame();
  EXPECT_EQ(reporter.rewardCountSeen, 0) << "nothing was touched from the network's thread";
  EXPECT_EQ(handledOn, std::this_thread::get_id());
  EXPECT_EQ(Policy().RewardAdCount(), 1);
  EXPECT_EQ(done, 0) << "never inside the reward event";
  RunFor(0.05);
  EXPECT_EQ(done, 0);
  RunFor(0.1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Policy().IsReadyInterTime()) << "an earned reward restarts the cooldown";
  RunFor(1);
  EXPECT_EQ(done, 1) << "once";
}

TEST_F(AdPolicyTest, CounterEventsGoOutAt1_5_10_15And20Only) {
  std::vector<std::string> sent;
  for (int count = 1; count <= 21; ++count) {
    Policy().SetRewardAdCount(count);
    Policy().SetInterstitialAdCount(count);
  }
  // The social SDK is not up in this world: the events wait in FBMgr's queue, in order.
  EXPECT_EQ(FBMgr::Instance().storedEvent,
            (std::vector<std::string>{"ad_Reward_Count_1", "ad_Interstitial_Count_1", "ad_Reward_Count_5",
                                      "ad_Interstitial_Count_5", "ad_Reward_Count_10", "ad_Interstitial_Count_10",
                                      "ad_Reward_Count_15", "ad_Interstitial_Count_15", "ad_Reward_Count_20",
                                      "ad_Interstitial_Count_20"}));
  EXPECT_EQ(store->GetInt(AdManager::REWARD_AD_COUNT), 21);
}

TEST_F(AdPolicyTest, FailedLoadsAddTheBackOffAndALoadResetsIt) {
  // Each row: the throttle after a request (+1 s) and a failure answered at once.
  const float expectedWait[] = {1, 2, 3, 5, 9, 17};
  WaitRequest request(RequestType::Inter);
  for (float wait : expectedWait) {
    request.AddDelayTime();
    request.AddFailTime();
    EXPECT_FLOAT_EQ(request.waitTime, wait);
    request.waitTime = 0; // the wait runs out before the next request
  }
  request.AddDelayTime();
  request.RemoveFailTime();
  EXPECT_EQ(request.waitTime, 0);
  EXPECT_EQ(request.RequestCount, 0);
}

TEST_F(AdPolicyTest, TheAdapterRequestsAgainOnlyWhenTheThrottleAllowsAndNeverTwiceAtOnce) {
  Policy().Init();
  ScriptedAdNetwork::FromNetworkThread(network->initDone);
  Frame();
  ASSERT_EQ(network->LoadsOf(AdFormat::Interstitial).size(), 1u);
  Adapter().LoadInterAD();
  EXPECT_EQ(network->LoadsOf(AdFormat::Interstitial).size(), 1u) << "a request is out";
  // Failures answered at once: the next requests wait 1, then 2, then 3 s.
  double last = engine::Time::GameTime();
  for (double gap : {1.0, 2.0, 3.0}) {
    const size_t before = network->LoadsOf(AdFormat::Interstitial).size();
    network->Answer(network->LoadsOf(AdFormat::Interstitial).back(), false);
    while (network->LoadsOf(AdFormat::Interstitial).size() == before) {
      Frame();
    }
    EXPECT_NEAR(engine::Time::GameTime() - last, gap, 2 * kFrame);
    last = engine::Time::GameTime();
  }
}

TEST_F(AdPolicyTest, TheMinutesOfAnOpenedAdvertAreReportedUpToThe50thMinute) {
  VornSDKTime& tracker = engine::GameObject::Create("Time").AddComponent<VornSDKTime>();
  StartWithAdverts(false);
  for (const auto& [minutes, reported] : {std::pair{50, true}, std::pair{51, false}}) {
    SCOPED_TRACE(minutes);
    tracker.SetCountMinutes(minutes);
    engine::AnalyticsCapture analytics;
    ASSERT_TRUE(Policy().IsRewardADReady());
    Policy().ShowRewardAD("Boost", nullptr, nullptr);
    ScriptedAdNetwork::FromNetworkThread(network->shown.opened);
    Frame();
    EXPECT_EQ(analytics.Contains("minutes_Ad_Reward:" + std::to_string(minutes)), reported);
    EXPECT_TRUE(analytics.Contains("ad_Total_Reward_Showed"));
    ScriptedAdNetwork::FromNetworkThread(network->shown.closed); // loads the next one
    Frame();
    network->Answer(network->LoadsOf(AdFormat::Rewarded).back(), true);
    Frame();
  }
}

TEST_F(AdPolicyTest, ARewardedAdvertThatFailsToShowCallsTheFailedCallbackOnce) {
  StartWithAdverts(false);
  int failed = 0, done = 0;
  engine::AnalyticsCapture analytics;
  Policy().ShowRewardAD(
      "IncomeBoost", [&] { ++done; }, [&] { ++failed; });
  ScriptedAdNetwork::FromNetworkThread([&] { network->shown.failedToShow("The ad is not ready to be shown."); });
  Frame();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(analytics.Contains("ad_IncomeBoost_Reward_FailedShow"));
  EXPECT_TRUE(analytics.Contains("ad_Total_Reward_FailedShow:The ad is not ready to be shown."));
}

TEST_F(AdPolicyTest, RemovedAdvertsSkipEveryInterstitialAndKeepRewardedOnes) {
  StartWithAdverts(false);
  engine::LogCapture log;
  Policy().RemoveAds();
  EXPECT_TRUE(log.Contains("【Remove Inter AD Success!"));
  EXPECT_EQ(store->GetInt(AdManager::REMOVE_AD_KEY), 1);
  RunFor(100);
  Policy().ShowInterstitialAD();
  EXPECT_TRUE(log.Contains("【Skip Inter! IsRemoveAD_True:InterTime_False"));
  EXPECT_EQ(network->shows, 0);
  Policy().ShowRewardAD("Coin", nullptr, nullptr);
  EXPECT_EQ(network->shows, 1);
}

TEST_F(AdPolicyTest, EveryLoadedAdvertAndBannerGetsOneRevenueListenerThatGoesWithIt) {
  StartWithAdverts(false);
  ASSERT_EQ(network->revenue.size(), 2u) << "the loaded interstitial and rewarded advert";
  EXPECT_EQ(network->revenueListenersSet, 2);
  const engine::AdId inter = network->revenue.begin()->first; // answered first, so the lower id

  // Its report reaches analytics on the run's thread, with the unit id it was attached with.
  engine::AnalyticsCapture analytics;
  const engine::AdRevenue revenue{4200, "USD", engine::RevenuePrecision::Estimated, "from-network",
                                  engine::AdKind::Interstitial};
  ScriptedAdNetwork::FromNetworkThread([&] { network->revenue.at(inter)(revenue); });
  EXPECT_FALSE(analytics.Contains("ad_impression")) << "nothing is touched on the network's thread";
  Frame();
  ASSERT_EQ(analytics.Count("ad_impression"), 1);
  const engine::AnalyticsEvent& line = analytics.Events().back();
  EXPECT_EQ(line.kind, "impression");
  EXPECT_DOUBLE_EQ(line.value.value_or(0), 0.0042);
  EXPECT_EQ(
      line.fields,
      (std::vector<std::pair<std::string, std::string>>{
          {"currency", "USD"}, {"precision", "estimated"}, {"type", "interstitial"}, {"unit", Adapter().interId}}));

  // Shown and closed: the next load destroys it, and its listener with it; the new advert gets its own.
  Adapter().ShowInterstitialAD();
  ScriptedAdNetwork::FromNetworkThread(network->shown.closed);
  Frame();
  EXPECT_EQ(network->revenue.count(inter), 0u);
  network->Answer(network->LoadsOf(AdFormat::Interstitial).back(), true);
  Frame();
  EXPECT_EQ(network->revenue.size(), 2u);
  EXPECT_EQ(network->revenueListenersSet, 3);

  // A banner view gets one when it is created; a new view replaces the old one and its listener.
  Adapter().ShowBanner();
  EXPECT_EQ(network->bannersCreated, 1);
  EXPECT_TRUE(network->bannerRevenue);
  EXPECT_EQ(network->revenueListenersSet, 4);
  Adapter().CreateBannerView();
  EXPECT_EQ(network->bannersCreated, 2);
  EXPECT_TRUE(network->bannerRevenue);
  EXPECT_EQ(network->revenueListenersSet, 5);
}

} // namespace
} // namespace game::bundle_test
