// AdManager: the game's one entry to advertising (a component singleton on its own scene object). It decides
// when an interstitial may show, runs rewarded adverts for a placement and calls the caller back, counts
// shown adverts in the store, reports advert events and keeps the switch that turns interstitials off.
// Loading and showing is the adapter's (AdsHandler); AdManager uses its readiness, its show calls and three
// of its events (interstitial closed, reward earned, rewarded show failed).
//
// Interstitial cooldown, every frame while adverts are not removed and none is due: first waitInterTime runs
// down (180 s on the very first launch, 60 s later), then curInterTime counts up to the interval (the bundle
// settings' interstitialIntervalTime, read each frame); then an interstitial is due. A show, a close and an
// earned reward each start the count again from 0.
//
// Rewarded: ShowRewardAD(placement, done, failed) keeps the callbacks while the advert runs; `done` runs
// 0.1 s of game time after the reward event (never inside it), `failed` when the advert cannot show. With
// no advert loaded: the "No Ad Ready!" tip (NoAdTip) every time, the "not loaded" events at most once per 5 s,
// and neither callback. Keys ("PLAYER_AD_COUNT", "PLAYER_INTERSTITIAL_AD_COUNT", "REMOVE_NO_KEY",
// "IS_FIRST_KEY") are written straight to the engine's preference store; Init reads the two counts in
// 0 ... 2^31 - 1 (LocalSave::GetIntInRange) and they stay there. The bundle's start-up calls Init once.
// The run's thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "game/frame/SingletonComponent.h"
#include "game/sdkbundle/WaitLogEvent.h"

namespace game {

class AdManager : public SingletonComponent<AdManager> {
public:
  static constexpr const char* REWARD_AD_COUNT = "PLAYER_AD_COUNT";
  static constexpr const char* INTERSTITIAL_AD_COUNT = "PLAYER_INTERSTITIAL_AD_COUNT";
  static constexpr const char* REMOVE_AD_KEY = "REMOVE_NO_KEY";
  static constexpr const char* IS_FIRST_KEY = "IS_FIRST_KEY";
  static constexpr std::array<int, 5> adCountList = {1, 5, 10, 15, 20};

  void Init();
  void ShowInterstitialAD();
  void ShowRewardAD(std::string_view _adName, std::function<void()> doneCallBack, std::function<void()> failedCallBack);
  void ResetInterTime();
  [[nodiscard]] bool IsInterstitialADReady() const;
  [[nodiscard]] bool IsRewardADReady() const;
  [[nodiscard]] bool IsBannerADReady() const;
  void ShowBannerAD();
  void HideBannerAD();
  void RemoveAds();

  [[nodiscard]] int RewardAdCount() const { return m_rewardAdCount; }
  void SetRewardAdCount(int count);
  [[nodiscard]] int InterstitialAdCount() const { return m_intertitialAdCount; }
  void SetInterstitialAdCount(int count);
  [[nodiscard]] bool IsRemoveAD() const { return m_isRemoveAD; }
  void SetIsRemoveAD(bool removed);
  void SetIsFirst(bool first);

  // The cooldown as it stands (tests and tools).
  [[nodiscard]] bool IsReadyInterTime() const { return isReadyInterTime; }
  [[nodiscard]] float WaitInterTime() const { return waitInterTime; }
  [[nodiscard]] float CurInterTime() const { return curInterTime; }

  // What shows the "No Ad Ready!" tip: the message-tip window once the interface installs it; until then
  // a stand-in that logs "No Ad Ready!". Per run.
  static void SetNoAdTip(std::function<void()> showTip);

protected:
  void Update() override;

private:
  void OnInterClose();
  void OnRVRewardUser();
  void OnRVFailedToShow();
  void LogAdCount(std::string_view name, int count);
  engine::Routine DelayedRewardDone();

  float waitInterTime = 60; // seconds before the cooldown starts counting
  float curInterTime = 0;   // seconds counted toward the next interstitial
  std::string AdName;       // placement of the rewarded advert being shown
  bool isReadyInterTime = false;
  std::function<void()> rewardDoneCallBack, rewardFailedCallBack;
  static constexpr float delayRewardTime = 0.1f; // seconds from the reward to the done callback
  WaitLogEvent interLogEvent{RequestType::Inter};
  WaitLogEvent rewardLogEvent{RequestType::Reward};
  int m_rewardAdCount = 0;
  int m_intertitialAdCount = 0;
  bool m_isRemoveAD = false;
  bool m_subscribed = false;
};

} // namespace game
