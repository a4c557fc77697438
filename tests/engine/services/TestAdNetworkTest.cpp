// The local test ad network: its --ads settings, loads answered on its own thread after their delay and
// filled as its seed says, and the advert overlay that runs its time, pays a rewarded advert only when
// watched to the end, and closes early from its button; the revenue of each impression, drawn apart from the
// fills, and the listeners that go with their banner.
#include "engine/services/TestAdNetwork.h"

#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

// A spec overrides only the settings it names, and the others keep fill 1, load 0.5 and show 3:
// "show=0.5" reads as 1, 0.5, 0.5, and "off" changes the fill alone, to 0. One bad entry refuses
// the whole spec, as the trailing comma of "fill=1," does.
TEST(AdsSpec, ReadsTheSettingsAndRefusesWhatIsNotOne) {
  struct Case {
    const char* spec;
    bool ok;
    float fill, load, show;
    const char* error;
  };
  // Numbers run fill, load, show whatever the order in the spec. Refused rows hold zeros there
  // because only their error text is compared.
  const Case cases[] = {
      {"fill=1,load=0.5,show=3", true, 1, 0.5f, 3, ""},    {"show=0.5", true, 1, 0.5f, 0.5f, ""},
      {"load=0,fill=0.25", true, 0.25f, 0, 3, ""},         {"off", true, 0, 0.5f, 3, ""},
      {"fill=2", false, 0, 0, 0, "out of range"},          {"load=-1", false, 0, 0, 0, "out of range"},
      {"fill=x", false, 0, 0, 0, "expected name=number"},  {"speed=1", false, 0, 0, 0, "unknown setting 'speed'"},
      {"fill=1,", false, 0, 0, 0, "expected name=number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    const AdsSpecResult result = ParseAdsSpec(c.spec);
    // ASSERT leaves the test here on a mismatch, so the settings below are never read from an
    // empty optional.
    ASSERT_EQ(result.settings.has_value(), c.ok) << result.error;
    if (c.ok) {
      EXPECT_FLOAT_EQ(result.settings->fill, c.fill);
      EXPECT_FLOAT_EQ(result.settings->loadSeconds, c.load);
      EXPECT_FLOAT_EQ(result.settings->showSeconds, c.show);
    } else {
      EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
  }
}

// Keeps a scene active for the whole test, since the advert overlay is looked up among its roots.
// Networks are locals of the test bodies, so they are destroyed before the scene is cleared here.
class TestAdNetworkTest : public testing::Test {
protected:
  TestAdNetworkTest() { Scene::SetActive(&scene); }
  ~TestAdNetworkTest() override {
    scene.Clear();
    Scene::SetActive(nullptr);
  }
  // The clock moves before the tick, so the tick sees the new time. Tests read what a load's
  // callback wrote as soon as this returns, so they count on due answers having been delivered by
  // then.
  void Frame(TestAdNetwork& network, float dt = 0.1f) {
    Time::Advance(dt);
    network.Tick();
  }
  Scene scene;
};

TEST_F(TestAdNetworkTest, ALoadIsAnsweredOnTheNetworksThreadAfterItsDelay) {
  // Settings are given as fill, load seconds, show seconds, followed by the seed.
  TestAdNetwork network({1.0f, 0.5f, 3.0f}, 7);
  std::thread::id answeredOn;
  AdId loaded = 0;
  network.Load(AdFormat::Interstitial, "unit", [&](AdId ad, const std::string& error) {
    answeredOn = std::this_thread::get_id();
    loaded = ad;
    EXPECT_EQ(error, "");
  });
  // Four frames of 0.1 s stop short of the 0.5 s delay; the fifth reaches it.
  for (int frame = 0; frame < 4; ++frame) {
    Frame(network);
  }
  EXPECT_EQ(loaded, 0) << "0.4 s in";
  Frame(network);
  ASSERT_NE(loaded, 0);
  // A default thread id would differ from this thread's too; the check means something only
  // because the assert above proved that the callback ran.
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  EXPECT_TRUE(network.CanShow(loaded));
}

TEST_F(TestAdNetworkTest, FillsFollowTheSeed) {
  // Each call builds a new network, so the seed starts its sequence afresh. With no load delay,
  // one frame answers all 24 loads; '?' would mark an error other than "No fill."
  auto fills = [this](std::uint32_t seed) {
    TestAdNetwork network({0.5f, 0.0f, 3.0f}, seed);
    std::string pattern;
    for (int load = 0; load < 24; ++load) {
      network.Load(AdFormat::Rewarded, "unit", [&](AdId ad, const std::string& error) {
        pattern += ad != 0 ? 'F' : (error == "No fill." ? '-' : '?');
      });
    }
    Frame(network);
    return pattern;
  };
  const std::string first = fills(3);
  EXPECT_EQ(first.size(), 24u);
  EXPECT_EQ(first, fills(3));
  // Both outcomes must occur, or equal patterns would say nothing about the seed.
  EXPECT_NE(first.find('F'), std::string::npos);
  EXPECT_NE(first.find('-'), std::string::npos);
  TestAdNetwork off(*ParseAdsSpec("off").settings, 3);
  std::string answer = "none";
  off.Load(AdFormat::Rewarded, "unit", [&](AdId ad, const std::string& error) { answer = ad != 0 ? "filled" : error; });
  // "off" keeps the 0.5 s load delay, so six frames (0.6 s) are enough for the answer to arrive.
  for (int frame = 0; frame < 6; ++frame) {
    Frame(off);
  }
  EXPECT_EQ(answer, "No fill.") << "off never fills";
}

TEST_F(TestAdNetworkTest, TheOverlayPaysARewardedAdvertOnlyWhenWatchedToItsEnd) {
  for (const bool closeEarly : {false, true}) {
    SCOPED_TRACE(closeEarly ? "closed early" : "watched");
    // Removes the previous pass's overlay, so the lookup by name below can find only this pass's.
    scene.Clear();
    TestAdNetwork network({1.0f, 0.0f, 1.0f}, 1);
    AdId ad = 0;
    network.Load(AdFormat::Rewarded, "unit", [&](AdId loaded, const std::string&) { ad = loaded; });
    Frame(network);
    // Callbacks append to one string, so the final comparison checks their order and that none ran
    // twice.
    std::string calls;
    AdShowCallbacks callbacks;
    callbacks.opened = [&] { calls += "opened "; };
    callbacks.earnedReward = [&] { calls += "reward "; };
    callbacks.closed = [&] { calls += "closed"; };
    network.Show(ad, std::move(callbacks));
    ASSERT_TRUE(network.Covering());
    GameObject* overlay = scene.FindRoot("Advert");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_FALSE(network.CanShow(ad)) << "an advert shows once";
    Frame(network, 0.5f);
    EXPECT_TRUE(network.Covering());
    if (closeEarly) {
      overlay->transform().Find("Close")->gameObject().GetComponent<Button>()->Click();
    }
    // Brings the advert to 1.1 s of its 1 s. The early-closed pass runs these frames as well, so a
    // reward paid late would show up in the calls.
    Frame(network, 0.6f);
    Frame(network);
    EXPECT_FALSE(network.Covering());
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_EQ(calls, closeEarly ? "opened closed" : "opened reward closed");
  }
}

// Twelve loads, every filled advert shown at once: the fills it answered and the revenues it reported.
struct ImpressionRun {
  std::string fills;
  std::vector<AdRevenue> revenues;
};

// Odd loads are rewarded and even ones interstitial, six of each. The overlay needs an active
// scene, so call this from a fixture that sets one.
ImpressionRun ShowEveryFill(std::uint32_t seed, bool listen) {
  TestAdNetwork network({0.5f, 0.0f, 0.0f}, seed);
  ImpressionRun run;
  auto frame = [&network] {
    Time::Advance(0.1f);
    network.Tick();
  };
  for (int load = 0; load < 12; ++load) {
    const bool rewarded = load % 2 == 1;
    AdId loaded = 0;
    network.Load(rewarded ? AdFormat::Rewarded : AdFormat::Interstitial, rewarded ? "unit-r" : "unit-i",
                 [&](AdId ad, const std::string&) { loaded = ad; });
    frame();
    run.fills += loaded != 0 ? 'F' : '-';
    if (loaded != 0) {
      if (listen) {
        // Set before the advert is shown, so that the listener is in place when the impression is
        // reported.
        network.SetRevenueListener(loaded, [&run](const AdRevenue& revenue) { run.revenues.push_back(revenue); });
      }
      network.Show(loaded, {});
      frame(); // opened, then it runs its 0 s to the end
      frame();
    }
  }
  return run;
}

TEST_F(TestAdNetworkTest, EachImpressionEarnsARevenueInItsKindsRangeDrawnApartFromTheFills) {
  const ImpressionRun heard = ShowEveryFill(5, true);
  EXPECT_EQ(heard.fills, ShowEveryFill(5, false).fills) << "revenue draws leave the fills as they were";
  ASSERT_EQ(heard.revenues.size(), static_cast<size_t>(std::count(heard.fills.begin(), heard.fills.end(), 'F')));
  // Without a single fill the loop below would pass having checked nothing.
  ASSERT_FALSE(heard.revenues.empty());
  for (const AdRevenue& revenue : heard.revenues) {
    const bool rewarded = revenue.kind == AdKind::Rewarded;
    EXPECT_EQ(revenue.unitId, rewarded ? "unit-r" : "unit-i");
    EXPECT_GE(revenue.valueMicros, rewarded ? 8000 : 2000);
    EXPECT_LE(revenue.valueMicros, rewarded ? 30000 : 12000);
    EXPECT_EQ(revenue.currency, "USD");
    EXPECT_EQ(revenue.precision, RevenuePrecision::Estimated);
  }
  const ImpressionRun again = ShowEveryFill(5, true);
  ASSERT_EQ(again.revenues.size(), heard.revenues.size());
  for (size_t i = 0; i < heard.revenues.size(); ++i) {
    EXPECT_EQ(again.revenues[i].valueMicros, heard.revenues[i].valueMicros) << "the same seed, the same revenues";
  }
}

TEST_F(TestAdNetworkTest, ABannersRevenueListenerGoesWithTheBanner) {
  TestAdNetwork network({1.0f, 0.0f, 3.0f}, 2);
  std::vector<AdRevenue> revenues;
  auto listener = [&revenues](const AdRevenue& revenue) { revenues.push_back(revenue); };
  // The first frame answers the load, which has no delay, and the second lets the shown banner
  // report its impression.
  auto showLoadedBanner = [&] {
    network.LoadBanner();
    Frame(network);
    network.ShowBanner();
    Frame(network);
  };
  network.CreateBanner("unit-b", {});
  // A listener attaches to the banner that exists at the time, so the banner has to be created
  // first.
  network.SetBannerRevenueListener(listener);
  showLoadedBanner();
  ASSERT_EQ(revenues.size(), 1u);
  EXPECT_EQ(revenues[0].kind, AdKind::Banner);
  EXPECT_EQ(revenues[0].unitId, "unit-b");
  EXPECT_GE(revenues[0].valueMicros, 200);
  EXPECT_LE(revenues[0].valueMicros, 1500);

  network.CreateBanner("unit-b2", {}); // a new banner view: the old one's listener is gone
  showLoadedBanner();
  EXPECT_EQ(revenues.size(), 1u);
  network.SetBannerRevenueListener(listener);
  network.DestroyBanner();
  network.SetBannerRevenueListener(listener); // no banner: nothing to listen to
  network.CreateBanner("unit-b3", {});
  showLoadedBanner();
  // The third banner inherits neither the listener destroyed with the second nor the one set while
  // there was none, so the count stays at the first banner's single impression.
  EXPECT_EQ(revenues.size(), 1u);
}

} // namespace
} // namespace engine
