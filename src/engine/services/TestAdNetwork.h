// TestAdNetwork: the ad network of this desktop build. It lives on this machine and serves test adverts:
// a load is answered after `load` seconds, filled with probability `fill` (drawn from its own generator,
// seeded with the run's seed, so a run repeats exactly), otherwise failed with "No fill."; a shown advert is
// the full-screen overlay "Advert" (a root object of the scene, a screen-space canvas above every other):
// "Test advert", the seconds left, and a close button "Advert/Close". The advert runs `show` seconds and
// then closes itself; a rewarded advert reports the reward only then, watched to the end; the close button
// (or the back key) ends it early, with no reward. A banner loads the same way and is only logged (the game
// shows none).
//
// Revenue. Every impression — an advert opened, a loaded banner shown — earns a revenue in USD, precision
// "estimated", reported to the advert's listener right after it opened. The value is drawn uniformly, in
// whole micros, from the kind's range:
//   interstitial   2000 ... 12000 micros (0.002 ... 0.012 USD)
//   rewarded       8000 ... 30000 micros
//   banner          200 ...  1500 micros
// from a generator of its own (seeded from the run's seed), so the fills above draw the same sequence
// whether or not anything listens, and the game's own random source is never touched.
//
// Threads and timing. Answers are made on the network's own thread, as a phone's networks do, but at known
// moments: Tick() (the run's thread, the start of every frame) finds what is due — loads whose time is up,
// the opening, end or close of the advert — hands it to the network thread and waits until that thread has
// made those calls. So an answer reaches the adapter's queue during the frame's first phase, every run the
// same. A browser page has no second thread: there Tick() makes those calls itself, at the same moment. Time is the
// run's unscaled time (the fixed frame time in the headless host), so loads and the count-down go on while an advert
// covers the game and the game's own time stands still.
//
// Settings (--ads): "fill=P,load=S,show=S" in any order, any subset (P in [0, 1], S >= 0 seconds; defaults
// fill=1, load=0.5, show=3), or "off": nothing ever fills.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "engine/services/AdNetwork.h"

namespace engine {

class GameObject;
class Text;

struct TestAdSettings {
  float fill = 1.0f;        // probability that a load fills, [0, 1]
  float loadSeconds = 0.5f; // from a load to its answer, >= 0
  float showSeconds = 3.0f; // how long an advert runs, >= 0
};

struct AdsSpecResult {
  std::optional<TestAdSettings> settings;
  std::string error; // what was wrong, when settings is empty
};
// Reads an --ads value (above).
[[nodiscard]] AdsSpecResult ParseAdsSpec(std::string_view spec);

class TestAdNetwork final : public AdNetwork {
public:
  TestAdNetwork(TestAdSettings settings, std::uint32_t seed);
  ~TestAdNetwork() override;
  TestAdNetwork(const TestAdNetwork&) = delete;
  TestAdNetwork& operator=(const TestAdNetwork&) = delete;

  void Initialize(std::function<void()> done) override;
  void Load(AdFormat format, const std::string& unitId, AdLoadAnswer answer) override;
  [[nodiscard]] bool CanShow(AdId ad) const override;
  void Show(AdId ad, AdShowCallbacks callbacks) override;
  void Destroy(AdId ad) override;
  void SetRevenueListener(AdId ad, AdRevenueListener listener) override;

  void CreateBanner(const std::string& unitId, BannerCallbacks callbacks) override;
  void LoadBanner() override;
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void SetBannerRevenueListener(AdRevenueListener listener) override;

  void Tick() override;
  [[nodiscard]] bool Covering() const override { return m_showing.has_value(); }
  bool CloseAdvert() override;

  // Seconds the shown advert still runs (tests); 0 when none is shown.
  [[nodiscard]] float SecondsLeft() const { return m_showing ? m_showing->secondsLeft : 0.0f; }

private:
  struct Ad {
    AdFormat format = AdFormat::Interstitial;
    bool shown = false;
    std::string unitId;
    AdRevenueListener revenue;
  };
  struct PendingLoad {
    double due = 0; // unscaled run time
    std::function<void()> answer;
  };
  struct Showing {
    AdId ad = 0;
    AdFormat format = AdFormat::Interstitial;
    float secondsLeft = 0;
    AdShowCallbacks callbacks;
  };

  // Queues a call for the network thread; Tick hands the queue over.
  void Later(std::function<void()> call) { m_due.push_back(std::move(call)); }
  [[nodiscard]] bool Fills();
  // Queues the revenue of one impression for `listener` (none: nothing is drawn).
  void ReportImpression(AdKind kind, const std::string& unitId, const AdRevenueListener& listener);
  void EndAdvert(bool watched);
  void ShowOverlay(AdFormat format);
  void HideOverlay();
  void RunOnNetworkThread(std::vector<std::function<void()>>& calls);
  void NetworkThread();

  TestAdSettings m_settings;
  std::mt19937 m_random;        // fills
  std::mt19937 m_revenueRandom; // impression revenues
  AdId m_nextAd = 1;
  std::map<AdId, Ad> m_ads;
  std::vector<PendingLoad> m_loads;         // in the order they were made
  std::vector<std::function<void()>> m_due; // calls for the next Tick
  std::optional<Showing> m_showing;
  std::optional<BannerCallbacks> m_banner;
  std::string m_bannerUnitId;
  AdRevenueListener m_bannerRevenue;
  bool m_bannerLoaded = false;
  WeakRef<GameObject> m_overlay; // the scene's "Advert" object, made on the first show
  WeakRef<Text> m_title;
  WeakRef<Text> m_countDown;

  // Hand-over to the network thread: a batch and its completion.
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_doneWake;
  std::vector<std::function<void()>> m_batch;
  bool m_batchDone = true;
  bool m_stop = false;
  std::thread m_thread;
};

} // namespace engine
