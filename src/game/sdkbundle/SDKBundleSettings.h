// SDKBundleSettings: the SDK bundle's settings, a resource file of ours ("SDKBundle/Settings", a text of
// "name = value" lines with '#' comments; resources/SDKBundle/Settings.txt says what each one is).
//
// Load() reads it, or returns nothing when the file is missing (the bundle's start-up then refuses to go
// on). A line that is no "name = value", an unknown name (a warning) or a value of the wrong form or out of
// range (an error) is reported with the file and line, and that setting keeps its default. Only the fields
// below are read while the game runs; the SDK keys and ids of phone builds are accepted and ignored.
#pragma once

#include <optional>
#include <string>

namespace game {

struct SDKBundleSettings {
  static constexpr const char* PATH = "SDKBundle/Settings";

  bool enableFPS = false;                 // the frames-per-second label
  float interstitialIntervalTime = 15.0f; // seconds between interstitials, >= 0
  std::string androidRewardAdUnitID;
  std::string androidInterstitialAdUnitID;
  std::string androidBannerAdUnitID;

  [[nodiscard]] static std::optional<SDKBundleSettings> Load();
  // The same from a text (tests); `file` names it in the log lines.
  [[nodiscard]] static SDKBundleSettings Parse(const std::string& text, const std::string& file);
};

} // namespace game
