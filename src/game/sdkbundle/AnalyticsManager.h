// AnalyticsManager: turns the game's events into design events and advert events of the analytics SDK
// (engine::Analytics: JSON lines) and starts the social SDK (FBMgr).
//
//   TrackCustomEvent(name, properties)  none: the design event name; otherwise one design event
//                                       "{name}:{key}:{value}" per entry, in the entries' order.
//   TrackCustomEvent(name, values)      one design event name + ":{v}" per value ("minutes" and 12 give
//                                       minutes:12).
//   TrackAdEvent                        an advert event (action, type, network, placement).
//   TrackImpression                     the impression-revenue listener's report: one impression line with
//                                       its value, currency, precision, advert kind and the unit id the
//                                       listener was attached with (the adapter attaches one to every
//                                       loaded advert and every created banner).
// Each design event is logged (DEBUG, tag "VornGamesAnalytics") naming the last text sent. The run's thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/services/AdNetwork.h"
#include "game/sdkbundle/SDKBundle.h"

namespace game {

class AnalyticsManager {
public:
  static void Initialize(const SDKBundleSettings& settings, bool consent);
  static void OnApplicationResume();
  static void TrackCustomEvent(std::string_view eventName, const std::optional<EventProperties>& eventProperties);
  static void TrackCustomEvent(std::string_view eventName, const std::vector<EventValue>& values);
  // action "show"; type "interstitial" or "rewarded_video"; the ad network's name; the placement text.
  static void TrackAdEvent(std::string_view action, std::string_view type, std::string_view network,
                           std::string_view placement);
  static void TrackImpression(const engine::AdRevenue& revenue, std::string_view unitId);
};

} // namespace game
