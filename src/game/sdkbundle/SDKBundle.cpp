/*
 * Loads the bundle's settings on demand, answers queries from them, and routes event reports on.
 * Design events go to AnalyticsManager and social events to FBMgr, so callers need neither class.
 * The getters go through SDKSettings, so the first of them to run may load the settings.
 */
#include "game/sdkbundle/SDKBundle.h"

#include "engine/core/EngineContext.h"
#include "game/sdkbundle/AnalyticsManager.h"
#include "game/sdkbundle/FBMgr.h"
#include "game/sdkbundle/VornLog.h"

namespace game {

namespace {

engine::RunLocal<std::optional<SDKBundleSettings>> s_sdkSettings;

} // namespace

std::string EventValueText(const EventValue& value) {
  if (const int* number = std::get_if<int>(&value)) {
    return std::to_string(*number);
  }
  return std::get<std::string>(value);
}

// The pointer leads into the stored optional, which is not reassigned once it holds settings, so
// it stays good for the rest of the run.
const SDKBundleSettings* SDKBundle::SDKSettings() {
  std::optional<SDKBundleSettings>& settings = *s_sdkSettings;
  if (!settings) {
    settings = SDKBundleSettings::Load();
  }
  return settings ? &*settings : nullptr;
}

float SDKBundle::GetInterIntervalTime() {
  const SDKBundleSettings* settings = SDKSettings();
  return settings != nullptr ? settings->interstitialIntervalTime : SDKBundleSettings{}.interstitialIntervalTime;
}

std::string SDKBundle::GetRewardUnitID() {
  const SDKBundleSettings* settings = SDKSettings();
  return settings != nullptr ? settings->androidRewardAdUnitID : std::string();
}

std::string SDKBundle::GetInterUnitID() {
  const SDKBundleSettings* settings = SDKSettings();
  return settings != nullptr ? settings->androidInterstitialAdUnitID : std::string();
}

std::string SDKBundle::GetBannerUnitID() {
  const SDKBundleSettings* settings = SDKSettings();
  return settings != nullptr ? settings->androidBannerAdUnitID : std::string();
}

void SDKBundle::GameProductionEvent(int worldID, int index) {
  // The typed empty optional selects the properties overload, which sends the bare name; a plain
  // {} would fit both overloads. World 2 with index 5 gives production:2:5.
  AnalyticsManager::TrackCustomEvent("production:" + std::to_string(worldID) + ":" + std::to_string(index),
                                     std::optional<EventProperties>());
}

void SDKBundle::TrackCustomEvent(std::string_view eventName, const std::optional<EventProperties>& eventProperties) {
  AnalyticsManager::TrackCustomEvent(eventName, eventProperties);
}

void SDKBundle::TrackCustomEvent(std::string_view eventName, const std::vector<EventValue>& _objs) {
  // The limit only logs: an event with five values still goes out with all five.
  if (static_cast<int>(_objs.size()) > maxEventCount) {
    VornLog::LogE("Event Error",
                  "More than  " + std::to_string(maxEventCount) + " events count, please use other methods!");
  }
  AnalyticsManager::TrackCustomEvent(eventName, _objs);
}

void SDKBundle::TrackFaceBookCustomEvent(std::string_view eventName,
                                         const std::optional<EventProperties>& eventProperties) {
  FBMgr::Instance().Log_FB_Event(eventName, eventProperties);
}

} // namespace game
