// SDKBundle: the SDK bundle's static facade for the rest of the game — the bundle's settings and the
// event reports.
//
//   SDKSettings()          the settings "SDKBundle/Settings", loaded on first use (and again on a later use
//                          while none could be loaded); GetInterIntervalTime and the ad-unit ids read it,
//                          with the settings' defaults when there is none.
//   GameProductionEvent    the design event "production:{map}:{floor}" (a floor unlocked).
//   TrackCustomEvent       a design event: the dictionary form sends name:key:value per entry (or the plain
//                          name when there are none); the array form sends name:v1:v2:... as one event,
//                          after the error "More than  4 events count, please use other methods!" (tag
//                          "Event Error") when there are more than maxEventCount values.
//   TrackFaceBookCustomEvent  a social app event, held back until the social SDK is ready (FBMgr).
// The settings are the run's (RunLocal). The run's thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/sdkbundle/SDKBundleSettings.h"

namespace game {

// A value of an event: what the game reports are whole numbers and texts.
using EventValue = std::variant<int, std::string>;
// A dictionary of event properties, in insertion order.
using EventProperties = std::vector<std::pair<std::string, EventValue>>;

[[nodiscard]] std::string EventValueText(const EventValue& value);

class SDKBundle {
public:
  static constexpr const char* Version = "1.2.2";
  static constexpr int maxEventCount = 4;

  // Null when the settings file could not be loaded.
  [[nodiscard]] static const SDKBundleSettings* SDKSettings();
  [[nodiscard]] static float GetInterIntervalTime();
  [[nodiscard]] static std::string GetRewardUnitID();
  [[nodiscard]] static std::string GetInterUnitID();
  [[nodiscard]] static std::string GetBannerUnitID();

  static void GameProductionEvent(int worldID, int index);
  static void TrackCustomEvent(std::string_view eventName, const std::optional<EventProperties>& eventProperties);
  static void TrackCustomEvent(std::string_view eventName, const std::vector<EventValue>& _objs);
  static void TrackFaceBookCustomEvent(std::string_view eventName,
                                       const std::optional<EventProperties>& eventProperties = std::nullopt);
};

} // namespace game
