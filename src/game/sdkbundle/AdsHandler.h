// AdsHandler: the adapter between the ad policy (AdManager) and the ad network SDK (engine::AdNetwork). It
// keeps one interstitial and one rewarded advert loaded (and a banner when asked), retries failed loads with
// the back-off of WaitRequest, shows an advert when asked, reports every step to analytics and turns the
// SDK's callbacks into the events below. It knows no game rule: when to show what is the policy's choice.
//
// Threads. The SDK answers on its own thread. Every callback given to it only posts into this handler's
// inbox (engine::CallbackInbox); Update drains the inbox first thing, on the run's thread, and only there is
// a field touched or an event raised. So a reward that arrives while the game is paused behind the advert is
// handled in the first frame the game runs again.
//
// Per frame (Update, once Init has run): 1. the SDK's answers that arrived (in their order); 2. the three
// throttles count down. Load routines run on the bundle's routine runner and wait frame by frame for their
// throttle. The events are raised only when they have a listener. A bundle component singleton; the run's
// thread only.
//
// Revenue. Every advert that loads and every banner view that is created gets the analytics SDK's
// impression-revenue listener (AnalyticsManager::TrackImpression) with its unit id; it goes with the advert
// (the network drops it when the advert is destroyed or the banner replaced). Its reports come through the
// inbox like every other callback.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/UiEvent.h"
#include "game/sdkbundle/BundleSingleton.h"
#include "game/sdkbundle/WaitRequest.h"

namespace engine {
class CallbackInbox;
}

namespace game {

class AdsHandler : public bundles::SingletonComponent<AdsHandler> {
public:
  static constexpr const char* SDK_NAME = "Admob";

  AdsHandler();
  ~AdsHandler() override;

  // Our local test network's own ids; unused for requests (those come from the bundle's settings).
  std::string rewardTestId = "test-reward";
  std::string interTestId = "test-interstitial";
  std::string bannerTestId = "test-banner";
  std::string rewardId, interId, bannerId;

  engine::UiEvent<> OnADInitEvent;
  engine::UiEvent<> OnInterLoadSucceedEvent, OnInterLoadFailEvent, OnInterShownEvent, OnInterCloseEvent;
  engine::UiEvent<> OnRVLoadSucceedEvent, OnRVLoadFailedEvent, OnRVShownEvent, OnRVRewardUserEvent,
      OnRVFailedToShowEvent, OnRVCloseEvent;
  engine::UiEvent<> OnBannerLoadSucceedEvent, OnBannerLoadFailEvent, OnBannerShownEvent, OnBannerClickEvent,
      OnBannerCloseEvent;

  void Init();
  void LoadInterAD();
  [[nodiscard]] bool IsInterstitialADReady() const;
  void ShowInterstitialAD();
  void LoadRewardAD();
  [[nodiscard]] bool IsRewardADReady() const;
  void ShowRewardAD();
  void CreateBannerView();
  void LoadBenner();
  void ShowBanner();
  void HideBanner();
  [[nodiscard]] bool IsBannerLoad() const { return m_isBannerLoad; }

  [[nodiscard]] bool IsReadyRequest(RequestType type) const;
  void AddRequestDelayTime(RequestType type);
  void AddRequestFailTime(RequestType type);
  void RemoveRequestFailTime(RequestType type);
  // The throttle of a format (tests); null before Init.
  [[nodiscard]] const WaitRequest* Request(RequestType type) const;
  [[nodiscard]] bool IsInitSuccess() const { return isInitSuccess; }
  // Where the SDK's callbacks wait for the next Update (tests post into it as the SDK's thread would).
  [[nodiscard]] engine::CallbackInbox& Inbox() { return *m_inbox; }

protected:
  void Update() override;

private:
  engine::Routine LoadRoutine(RequestType type);
  engine::Routine LoadBannerRoutine();
  void OnLoadAnswer(RequestType type, engine::AdId ad, const std::string& error);
  // The analytics SDK's impression-revenue listener for the advert of unitId, handed over to the run's thread.
  [[nodiscard]] engine::AdRevenueListener ImpressionListener(const std::string& unitId);
  void OnInterOpened();
  void OnInterClosed();
  void OnInterFailedToShow(const std::string& error);
  void OnRewardOpened();
  void OnRewardEarned();
  void OnRewardFailedToShow(const std::string& error);
  void OnRewardClosed();
  void OnBannerLoaded();
  void OnBannerFailed(const std::string& error);
  void OnBannerOpened();
  void OnBannerClosed();
  // A callback for the SDK that hands `call` over to the run's thread.
  template <class... Args, class F> auto Marshal(F call);
  [[nodiscard]] WaitRequest* Find(RequestType type);

  bool m_isBannerLoad = false;
  bool isInitSuccess = false;
  bool isWaitShowBanner = false;
  std::vector<WaitRequest> waitRequestList;
  // A load of that format is pending (its routine waits, or its request is out).
  bool CoLoadReward = false, CoLoadInter = false, CoLoadBanner = false;
  engine::AdId rewardedAd = 0, interAd = 0;
  bool bannerAD = false; // a banner view exists
  std::shared_ptr<engine::CallbackInbox> m_inbox;
};

} // namespace game
