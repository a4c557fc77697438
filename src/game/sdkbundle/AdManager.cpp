/*
 * Decides when ads may be shown and passes their results back to the game. Init restores the saved
 * counts and flags and subscribes to the ad handler, Update runs the interstitial timer, and the
 * show methods start an ad if one is loaded. A reward request parks its name and callbacks in
 * members until the handler's events arrive. Closing an interstitial or completing a reward
 * restarts the interval, so an interstitial does not directly follow either.
 */
#include "game/sdkbundle/AdManager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "game/frame/LocalSave.h"
#include "game/sdkbundle/AdsHandler.h"
#include "game/sdkbundle/SDKBundle.h"

namespace game {

namespace {

const char* BoolText(bool value) { return value ? "True" : "False"; }
// A count one higher, staying at the int's limit.
int OneMore(int count) { return count < INT_MAX ? count + 1 : count; }

void Send(const std::string& event) { SDKBundle::TrackCustomEvent(event, std::optional<EventProperties>()); }

engine::RunLocal<std::function<void()>> s_noAdTip{[] { engine::Log::Info("No Ad Ready!"); }};

} // namespace

// An empty function is allowed and turns the tip off, since ShowRewardAD tests it before calling.
void AdManager::SetNoAdTip(std::function<void()> showTip) { *s_noAdTip = std::move(showTip); }

// Each call also reports the count if it is a listed milestone and saves it, so use it for real
// changes, not for loading.
void AdManager::SetRewardAdCount(int count) {
  m_rewardAdCount = count;
  LogAdCount("Reward", count);
  engine::PrefStore::Current().SetInt(REWARD_AD_COUNT, count);
}

void AdManager::SetInterstitialAdCount(int count) {
  m_intertitialAdCount = count;
  LogAdCount("Interstitial", count);
  engine::PrefStore::Current().SetInt(INTERSTITIAL_AD_COUNT, count);
}

void AdManager::SetIsRemoveAD(bool removed) {
  m_isRemoveAD = removed;
  // Stored as 1 or -1. Init reads a missing key as -1, so ads stay on until they are removed.
  engine::PrefStore::Current().SetInt(REMOVE_AD_KEY, removed ? 1 : -1);
}

void AdManager::SetIsFirst(bool first) { engine::PrefStore::Current().SetInt(IS_FIRST_KEY, first ? 1 : -1); }

void AdManager::Init() {
  gameObject().scene().DontDestroyOnLoad(gameObject());
  engine::PrefStore& prefs = engine::PrefStore::Current();
  // Assigned directly rather than through the setters, so loading a saved count does not report
  // its milestone again. The range keeps out negative counts.
  m_rewardAdCount = LocalSave::GetIntInRange("AdManager.Init", REWARD_AD_COUNT, 0, {0, INT_MAX});
  m_intertitialAdCount = LocalSave::GetIntInRange("AdManager.Init", INTERSTITIAL_AD_COUNT, 0, {0, INT_MAX});
  m_isRemoveAD = prefs.GetInt(REMOVE_AD_KEY, -1) == 1;
  // A missing key reads as 1, so a fresh save counts as the first run and holds interstitials back
  // for 180 seconds. The flag is cleared at once, so the next run skips this.
  if (prefs.GetInt(IS_FIRST_KEY, 1) == 1) {
    SetIsFirst(false);
    waitInterTime = 180;
  }
  // Starts with a full interval: once any wait is over, the next Update finds the time reached and
  // marks an interstitial as due.
  curInterTime = SDKBundle::GetInterIntervalTime();
  AdsHandler& handler = AdsHandler::Instance();
  // A second Init must not add the listeners again, or one reward would be counted twice. They are
  // added before handler.Init() so that events raised during it are heard.
  if (!m_subscribed) {
    m_subscribed = true;
    handler.OnInterCloseEvent.AddListener([this] { OnInterClose(); });
    handler.OnRVRewardUserEvent.AddListener([this] { OnRVRewardUser(); });
    handler.OnRVFailedToShowEvent.AddListener([this] { OnRVFailedToShow(); });
  }
  handler.Init();
}

void AdManager::Update() {
  // Both run ahead of the early return, because reward ads still need theirs after interstitials
  // are removed.
  interLogEvent.Update();
  rewardLogEvent.Update();
  if (m_isRemoveAD || isReadyInterTime) {
    return;
  }
  // The wait and the interval run one after the other: `curInterTime` does not grow until the wait
  // has run out.
  if (waitInterTime > 0) {
    waitInterTime -= engine::Time::DeltaTime();
    return;
  }
  curInterTime += engine::Time::DeltaTime();
  if (curInterTime >= SDKBundle::GetInterIntervalTime()) {
    isReadyInterTime = true;
    curInterTime = 0;
  }
}

void AdManager::ShowInterstitialAD() {
  // Removing ads blocks interstitials only; ShowRewardAD does not check the flag.
  if (m_isRemoveAD || !isReadyInterTime) {
    engine::Log::Info(std::string("【Skip Inter! IsRemoveAD_") + BoolText(m_isRemoveAD) + ":InterTime_" +
                      BoolText(isReadyInterTime));
    return;
  }
  AdsHandler& handler = AdsHandler::Instance();
  if (handler.IsInterstitialADReady()) {
    handler.ShowInterstitialAD();
    SetInterstitialAdCount(OneMore(m_intertitialAdCount));
    // The interval restarts here and again in OnInterClose, so time spent with the ad open does
    // not count towards the next one.
    isReadyInterTime = false;
    curInterTime = 0;
    return;
  }
  // Still due: the next trigger tries again.
  if (interLogEvent.IsReadyLogEvent()) {
    interLogEvent.AddDelayTime();
    Send("ad_Total_Interstitial_Not_Load");
  }
}

// The callbacks are kept only when an ad is ready. Otherwise neither is called, and the player
// just gets the tip.
void AdManager::ShowRewardAD(std::string_view _adName, std::function<void()> doneCallBack,
                             std::function<void()> failedCallBack) {
  const std::string name(_adName);
  Send("ad_" + name + "_Reward_BtnClick");
  AdsHandler& handler = AdsHandler::Instance();
  if (handler.IsRewardADReady()) {
    // Name and callbacks are stored before the ad is shown, since the handler's events read them.
    AdName = name;
    rewardDoneCallBack = std::move(doneCallBack);
    rewardFailedCallBack = std::move(failedCallBack);
    Send("ad_" + name + "_Reward_Showed");
    Send("ad_aa_Reward_Showed:ad_" + name + "_Reward_Showed");
    handler.ShowRewardAD();
    return;
  }
  // Limits only the two not-loaded events; the button click is sent on every call and the tip is
  // not held back.
  if (rewardLogEvent.IsReadyLogEvent()) {
    rewardLogEvent.AddDelayTime();
    Send("ad_Total_Reward_Not_Load");
    Send("ad_" + name + "_Reward_Not_Load");
  }
  if (*s_noAdTip) {
    (*s_noAdTip)();
  }
}

void AdManager::ResetInterTime() {
  isReadyInterTime = false;
  curInterTime = 0;
}

bool AdManager::IsInterstitialADReady() const { return AdsHandler::Instance().IsInterstitialADReady(); }
bool AdManager::IsRewardADReady() const { return AdsHandler::Instance().IsRewardADReady(); }
bool AdManager::IsBannerADReady() const { return AdsHandler::Instance().IsBannerLoad(); }
void AdManager::ShowBannerAD() { AdsHandler::Instance().ShowBanner(); }
void AdManager::HideBannerAD() { AdsHandler::Instance().HideBanner(); }

void AdManager::RemoveAds() {
  SetIsRemoveAD(true);
  engine::Log::Info("【Remove Inter AD Success!");
}

void AdManager::OnRVRewardUser() {
  SetRewardAdCount(OneMore(m_rewardAdCount));
  Send("ad_" + AdName + "_Reward_Done");
  // Cleared only after the event name has been built from it.
  AdName.clear();
  Routines().Start(DelayedRewardDone(), "DelayRewardDone");
}

// Pays out the reward after `delayRewardTime` seconds, then restarts the interstitial interval.
engine::Routine AdManager::DelayedRewardDone() {
  co_await engine::WaitForSeconds(delayRewardTime);
  if (rewardDoneCallBack) {
    // Moved to a local and cleared before the call, so `done` can request another reward ad
    // without its new callback being wiped, and the old one cannot run twice.
    std::function<void()> done = std::move(rewardDoneCallBack);
    rewardDoneCallBack = nullptr;
    done();
  }
  ResetInterTime();
}

void AdManager::OnRVFailedToShow() {
  Send("ad_" + AdName + "_Reward_FailedShow");
  if (rewardFailedCallBack) {
    // Same order as in DelayedRewardDone: the callback may start a new request that stores its
    // own.
    std::function<void()> failed = std::move(rewardFailedCallBack);
    rewardFailedCallBack = nullptr;
    failed();
  }
}

void AdManager::OnInterClose() {
  curInterTime = 0;
  isReadyInterTime = false;
}

void AdManager::LogAdCount(std::string_view name, int count) {
  // Only an exact match is reported: if 5 is listed, the fifth reward sends "ad_Reward_Count_5"
  // and the sixth sends nothing unless 6 is listed too.
  if (std::find(adCountList.begin(), adCountList.end(), count) != adCountList.end()) {
    SDKBundle::TrackFaceBookCustomEvent("ad_" + std::string(name) + "_Count_" + std::to_string(count));
  }
}

} // namespace game
