/*
 * Drives each advert format through a loop of load, answer, show and reload. Init fills the
 * throttles and starts the SDK, whose completion begins the first interstitial and rewarded loads.
 * A load routine waits for its throttle and sends the request; OnLoadAnswer then keeps the new
 * advert's id or starts the next load, and a closed advert leads back to loading. The CoLoad flags
 * keep a second routine of a format from starting while one waits. Banners load on demand, with
 * isWaitShowBanner carrying a show request across the wait.
 */
#include "game/sdkbundle/AdsHandler.h"

#include <tuple>

#include "engine/core/Log.h"
#include "engine/services/CallbackInbox.h"
#include "game/sdkbundle/AnalyticsManager.h"
#include "game/sdkbundle/BundleCoDelegator.h"
#include "game/sdkbundle/SDKBundle.h"
#include "game/sdkbundle/VornSDKTime.h"

namespace game {

namespace {

void Info(const std::string& line) { engine::Log::Info(line); }
// The typed empty optional selects the properties overload with no properties, so the text goes
// out as one event name, colons included.
void Send(const std::string& event) { SDKBundle::TrackCustomEvent(event, std::optional<EventProperties>()); }

void Raise(engine::UiEvent<>& event) {
  if (event.ListenerCount() > 0) {
    event.Invoke();
  }
}

} // namespace

AdsHandler::AdsHandler() : m_inbox(std::make_shared<engine::CallbackInbox>()) {}

AdsHandler::~AdsHandler() = default;

// The returned callback shares ownership of the inbox, so posting still works if the SDK calls
// after this handler is gone. Arguments are stored as decayed copies because a reference, such as
// the error text, may no longer be valid when Drain runs the call.
template <class... Args, class F> auto AdsHandler::Marshal(F call) {
  return [inbox = m_inbox, call = std::move(call)](Args... args) {
    inbox->Post([call, saved = std::make_tuple(std::decay_t<Args>(args)...)] { std::apply(call, saved); });
  };
}

void AdsHandler::Init() {
  gameObject().scene().DontDestroyOnLoad(gameObject());
  // The completion is only posted, so even an immediate answer runs in a later Drain, after the
  // ids and throttles below are set.
  engine::AdNetwork::Current().Initialize(Marshal<>([this] {
    Info("【Ads SDK initialization complete");
    LoadInterAD();
    LoadRewardAD();
  }));
  rewardId = SDKBundle::GetRewardUnitID();
  interId = SDKBundle::GetInterUnitID();
  bannerId = SDKBundle::GetBannerUnitID();
  // Cleared first so that a repeated Init leaves one throttle per format; Find stops at the first
  // match and would not reach a duplicate.
  waitRequestList.clear();
  waitRequestList.emplace_back(RequestType::Inter);
  waitRequestList.emplace_back(RequestType::Reward);
  waitRequestList.emplace_back(RequestType::Banner);
  // Raised without waiting for the SDK's completion and before isInitSuccess is set, so a listener
  // still reads IsInitSuccess() as false.
  Raise(OnADInitEvent);
  Info("【Ads Initialized】");
  isInitSuccess = true;
}

void AdsHandler::Update() {
  // 1. The SDK's answers, on this thread. 2. The throttles.
  m_inbox->Drain();
  if (isInitSuccess) {
    for (WaitRequest& request : waitRequestList) {
      request.Update();
    }
  }
}

WaitRequest* AdsHandler::Find(RequestType type) {
  for (WaitRequest& request : waitRequestList) {
    if (request.m_requestType == type) {
      return &request;
    }
  }
  return nullptr;
}

const WaitRequest* AdsHandler::Request(RequestType type) const { return const_cast<AdsHandler*>(this)->Find(type); }

// Before Init the list is empty and this gives false, so a load routine started early keeps
// waiting instead of sending a request with an empty unit id.
bool AdsHandler::IsReadyRequest(RequestType type) const {
  const WaitRequest* request = Request(type);
  return request != nullptr && request->IsReadyRequest();
}

void AdsHandler::AddRequestDelayTime(RequestType type) {
  if (WaitRequest* request = Find(type)) {
    request->AddDelayTime();
  }
}

void AdsHandler::AddRequestFailTime(RequestType type) {
  if (WaitRequest* request = Find(type)) {
    request->AddFailTime();
  }
}

void AdsHandler::RemoveRequestFailTime(RequestType type) {
  if (WaitRequest* request = Find(type)) {
    request->RemoveFailTime();
  }
}

// --- Interstitial and rewarded loads ---

void AdsHandler::LoadInterAD() {
  // The flag stays set until OnLoadAnswer clears it, so calls made while the routine waits or the
  // request is out do nothing.
  if (CoLoadInter) {
    return;
  }
  CoLoadInter = true;
  bundles::CoDelegator::StartRoutine(LoadRoutine(RequestType::Inter), "LoadInter");
}

void AdsHandler::LoadRewardAD() {
  if (CoLoadReward) {
    return;
  }
  CoLoadReward = true;
  bundles::CoDelegator::StartRoutine(LoadRoutine(RequestType::Reward), "LoadReward");
}

engine::Routine AdsHandler::LoadRoutine(RequestType type) {
  while (!IsReadyRequest(type)) {
    co_await engine::NextFrame();
  }
  const bool inter = type == RequestType::Inter;
  engine::AdNetwork& network = engine::AdNetwork::Current();
  engine::AdId& held = inter ? interAd : rewardedAd;
  // The previous advert is destroyed only here, once the throttle allows its replacement. Until
  // then its id stays held even if it was already shown, which is why the readiness checks ask
  // CanShow as well as testing for a nonzero id.
  if (held != 0) {
    network.Destroy(held);
    held = 0;
  }
  network.Load(inter ? engine::AdFormat::Interstitial : engine::AdFormat::Rewarded, inter ? interId : rewardId,
               Marshal<engine::AdId, const std::string&>(
                   [this, type](engine::AdId ad, const std::string& error) { OnLoadAnswer(type, ad, error); }));
  Send(inter ? "ad_Total_Interstitial_Request" : "ad_Total_Reward_Request");
  AddRequestDelayTime(type);
  Info(inter ? "【RequestInterAD" : "【RequestRewardAD】");
}

// Success needs both a nonzero id and an empty error text; anything else is a failure. The pending
// flag is cleared before either branch, because LoadInterAD and LoadRewardAD return at once while
// it is set and the retry would be lost.
void AdsHandler::OnLoadAnswer(RequestType type, engine::AdId ad, const std::string& error) {
  const bool inter = type == RequestType::Inter;
  (inter ? CoLoadInter : CoLoadReward) = false;
  if (ad != 0 && error.empty()) {
    (inter ? interAd : rewardedAd) = ad;
    engine::AdNetwork::Current().SetRevenueListener(ad, ImpressionListener(inter ? interId : rewardId));
    if (inter) {
      Info("【HandleOnAdLoaded event received");
      Raise(OnInterLoadSucceedEvent);
      Send("ad_Total_Interstitial_Loaded");
    } else {
      Info("【HandleRewardedAdLoaded event received");
      Raise(OnRVLoadSucceedEvent);
      Send("ad_Total_Reward_Loaded");
    }
    RemoveRequestFailTime(type);
    return;
  }
  if (inter) {
    Info("【HandleOnAdFailedToLoad event received with message: " + error);
    Raise(OnInterLoadFailEvent);
    Send("ad_Total_Interstitial_LoadFailed:" + error);
    LoadInterAD();
  } else {
    Info("【HandleRewardedAdFailedToLoad event received with message: " + error);
    Raise(OnRVLoadFailedEvent);
    Send("ad_Total_Reward_LoadFailed:" + error);
    LoadRewardAD();
  }
  AddRequestFailTime(type);
}

// The unit id is captured by value, since the listener is called long after this function's
// reference has ended.
engine::AdRevenueListener AdsHandler::ImpressionListener(const std::string& unitId) {
  return Marshal<const engine::AdRevenue&>(
      [unitId](const engine::AdRevenue& revenue) { AnalyticsManager::TrackImpression(revenue, unitId); });
}

// --- Readiness and show ---

bool AdsHandler::IsInterstitialADReady() const { return interAd != 0 && engine::AdNetwork::Current().CanShow(interAd); }

bool AdsHandler::IsRewardADReady() const { return rewardedAd != 0 && engine::AdNetwork::Current().CanShow(rewardedAd); }

// With no advert ready this only starts a load: no shown or failed event follows, and the advert
// is not shown by itself when it arrives. ShowRewardAD behaves the same way, so callers should
// check readiness first.
void AdsHandler::ShowInterstitialAD() {
  if (!IsInterstitialADReady()) {
    LoadInterAD();
    return;
  }
  engine::AdShowCallbacks callbacks;
  callbacks.opened = Marshal<>([this] { OnInterOpened(); });
  callbacks.closed = Marshal<>([this] { OnInterClosed(); });
  callbacks.failedToShow =
      Marshal<const std::string&>([this](const std::string& error) { OnInterFailedToShow(error); });
  engine::AdNetwork::Current().Show(interAd, std::move(callbacks));
}

void AdsHandler::ShowRewardAD() {
  if (!IsRewardADReady()) {
    LoadRewardAD();
    return;
  }
  engine::AdShowCallbacks callbacks;
  callbacks.opened = Marshal<>([this] { OnRewardOpened(); });
  callbacks.earnedReward = Marshal<>([this] { OnRewardEarned(); });
  callbacks.closed = Marshal<>([this] { OnRewardClosed(); });
  callbacks.failedToShow =
      Marshal<const std::string&>([this](const std::string& error) { OnRewardFailedToShow(error); });
  engine::AdNetwork::Current().Show(rewardedAd, std::move(callbacks));
}

// --- Interstitial callbacks ---

void AdsHandler::OnInterOpened() {
  Info("【HandleOnAdOpened event received");
  const int minutes = VornSDKTime::CurrentCountMinutes();
  // The per-minute event stops after 50: a count of 50 sends minutes_Ad_Interstitial:50, while 51
  // sends only the total below.
  if (minutes <= 50) {
    Send("minutes_Ad_Interstitial:" + std::to_string(minutes));
  }
  Send("ad_Total_Interstitial_Showed");
  AnalyticsManager::TrackAdEvent("show", "interstitial", SDK_NAME, "ad_Total_Interstitial_Showed");
  Raise(OnInterShownEvent);
}

void AdsHandler::OnInterClosed() {
  Info("【HandleAdClosed event received");
  Raise(OnInterCloseEvent);
  LoadInterAD();
}

void AdsHandler::OnInterFailedToShow(const std::string& error) {
  // No new interstitial is requested here: the policy shows one only when it is ready, and a failed show
  // leaves the advert held; the next show request that finds none ready loads one.
  Send("ad_Total_Interstitial_FailedShow:" + error);
}

// --- Rewarded callbacks ---

void AdsHandler::OnRewardOpened() {
  Info("【HandleRewardedAdOpening event received");
  const int minutes = VornSDKTime::CurrentCountMinutes();
  if (minutes <= 50) {
    Send("minutes_Ad_Reward:" + std::to_string(minutes));
  }
  Send("ad_Total_Reward_Showed");
  AnalyticsManager::TrackAdEvent("show", "rewarded_video", SDK_NAME, "ad_Total_Reward_Showed");
  Raise(OnRVShownEvent);
}

// No load starts here. The close callback does that, since LoadRoutine destroys the held advert
// and this one may still be on screen.
void AdsHandler::OnRewardEarned() {
  Info("【HandleUserEarnedReward event received");
  Raise(OnRVRewardUserEvent);
  Send("ad_Total_Reward_Done");
}

void AdsHandler::OnRewardFailedToShow(const std::string& error) {
  Info("【HandleRewardedAdFailedToShow event received with message: " + error);
  Raise(OnRVFailedToShowEvent);
  Send("ad_Total_Reward_FailedShow:" + error);
  // Unlike a failed interstitial, the failed rewarded advert is replaced right away; LoadRoutine
  // destroys it before the new request.
  LoadRewardAD();
}

void AdsHandler::OnRewardClosed() {
  Info("【HandleRewardedAdClosed event received");
  Raise(OnRVCloseEvent);
  LoadRewardAD();
}

// --- Banner ---

void AdsHandler::CreateBannerView() {
  engine::AdNetwork& network = engine::AdNetwork::Current();
  // LoadBannerRoutine comes here only when no view exists and reuses that view for later loads; a
  // direct call replaces the existing one.
  if (bannerAD) {
    network.DestroyBanner();
  }
  engine::BannerCallbacks callbacks;
  callbacks.loaded = Marshal<>([this] { OnBannerLoaded(); });
  callbacks.failedToLoad = Marshal<const std::string&>([this](const std::string& error) { OnBannerFailed(error); });
  callbacks.opened = Marshal<>([this] { OnBannerOpened(); });
  callbacks.closed = Marshal<>([this] { OnBannerClosed(); });
  network.CreateBanner(bannerId, std::move(callbacks));
  network.SetBannerRevenueListener(ImpressionListener(bannerId));
  bannerAD = true;
}

void AdsHandler::LoadBenner() {
  if (CoLoadBanner) {
    return;
  }
  CoLoadBanner = true;
  bundles::CoDelegator::StartRoutine(LoadBannerRoutine(), "LoadBanner");
}

engine::Routine AdsHandler::LoadBannerRoutine() {
  while (!IsReadyRequest(RequestType::Banner)) {
    co_await engine::NextFrame();
  }
  if (!bannerAD) {
    CreateBannerView();
  }
  // A banner being reloaded counts as not loaded, so a ShowBanner call before the answer is
  // remembered instead of carried out.
  m_isBannerLoad = false;
  engine::AdNetwork::Current().LoadBanner();
  AddRequestDelayTime(RequestType::Banner);
  Info("【RequestBannerAD");
  // Cleared once the request is out, not when the answer arrives as for the other formats.
  CoLoadBanner = false;
}

void AdsHandler::OnBannerLoaded() {
  Info("【HandleBannerAdLoaded event received");
  // Set before ShowBanner, which would otherwise see no loaded banner and start another load. For
  // a waiting show, the shown event therefore comes before the load-succeeded event.
  m_isBannerLoad = true;
  if (isWaitShowBanner) {
    ShowBanner();
  }
  Raise(OnBannerLoadSucceedEvent);
  Send("ad_Total_Banner_Loaded");
}

void AdsHandler::OnBannerFailed(const std::string& error) {
  Info("【HandleFailedToReceiveAd event received with message: " + error);
  Raise(OnBannerLoadFailEvent);
  Send("ad_Total_Banner_LoadFailed:" + error);
  LoadBenner();
  AddRequestFailTime(RequestType::Banner);
}

void AdsHandler::OnBannerOpened() {
  Info("【HandleBannerAdOpened event received");
  Raise(OnBannerClickEvent);
}

void AdsHandler::OnBannerClosed() {
  Info("【HandleAdClosed event received");
  m_isBannerLoad = false;
  Raise(OnBannerCloseEvent);
  LoadBenner();
}

// A first call finds nothing loaded, starts a load and sets isWaitShowBanner; OnBannerLoaded then
// calls this again, and the second pass clears the wish and shows the banner.
void AdsHandler::ShowBanner() {
  if (!m_isBannerLoad) {
    LoadBenner();
    isWaitShowBanner = true;
    return;
  }
  isWaitShowBanner = false;
  engine::AdNetwork::Current().ShowBanner();
  Info("【bannerAD show");
  Raise(OnBannerShownEvent);
}

// Dropping the wait flag keeps a load still under way from bringing the banner back. Dropping the
// loaded flag makes the next ShowBanner request a fresh load first.
void AdsHandler::HideBanner() {
  engine::AdNetwork::Current().HideBanner();
  m_isBannerLoad = false;
  isWaitShowBanner = false;
}

} // namespace game
