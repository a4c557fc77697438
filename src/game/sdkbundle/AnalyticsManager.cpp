/*
 * Builds colon-joined event names and hands them, with advert and revenue reports, to
 * engine::Analytics, while start-up and resume are passed on to FBMgr.
 */
#include "game/sdkbundle/AnalyticsManager.h"

#include <string>

#include "engine/services/Analytics.h"
#include "game/sdkbundle/FBMgr.h"
#include "game/sdkbundle/VornLog.h"

namespace game {

namespace {

void Sent(const std::string& text) { VornLog::Log("VornGamesAnalytics", "Sent event to the analytics SDK: " + text); }

} // namespace

void AnalyticsManager::Initialize(const SDKBundleSettings& /*settings*/, bool /*consent*/) {
  FBMgr::Instance().Init();
  VornLog::Log("VornSDKBundle", "Initializing AnalyticsManager");
}

// isInit becomes true only in FBMgr's initialisation callback, so a resume before that answer does
// not start a second Init.
void AnalyticsManager::OnApplicationResume() {
  if (FBMgr::Instance().isInit) {
    FBMgr::Instance().Init();
  }
}

void AnalyticsManager::TrackCustomEvent(std::string_view eventName,
                                        const std::optional<EventProperties>& eventProperties) {
  std::string last(eventName);
  if (!eventProperties) {
    engine::Analytics::DesignEvent(last);
  } else {
    // Each entry starts again from eventName, so keys do not pile up: "shop" with a=1 and b=2
    // sends shop:a:1, then shop:b:2, and the log names the second.
    for (const auto& [key, value] : *eventProperties) {
      last = std::string(eventName) + ":" + key + ":" + EventValueText(value);
      engine::Analytics::DesignEvent(last);
    }
  }
  Sent(last);
}

// Here the values do accumulate into one event: "level" with 3 and "win" sends level:3:win.
void AnalyticsManager::TrackCustomEvent(std::string_view eventName, const std::vector<EventValue>& values) {
  std::string text(eventName);
  for (const EventValue& value : values) {
    text += ":" + EventValueText(value);
  }
  engine::Analytics::DesignEvent(text);
  Sent(text);
}

void AnalyticsManager::TrackAdEvent(std::string_view action, std::string_view type, std::string_view network,
                                    std::string_view placement) {
  engine::Analytics::AdEvent(
      action, {{"type", std::string(type)}, {"network", std::string(network)}, {"placement", std::string(placement)}});
}

void AnalyticsManager::TrackImpression(const engine::AdRevenue& revenue, std::string_view unitId) {
  engine::Analytics::ImpressionEvent(revenue, unitId);
}

} // namespace game
