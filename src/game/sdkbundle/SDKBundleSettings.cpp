/*
 * Reads the bundle's settings from a text resource of "name = value" lines. Load fetches the text,
 * and Parse starts from the default settings and overwrites a field when a line gives it a valid
 * value. Bad lines are logged with file and line number and passed over, so one mistake does not
 * stop the rest from being read.
 */
#include "game/sdkbundle/SDKBundleSettings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/resources/ResourceStore.h"

namespace game {

namespace {

// Narrows the view without copying, so the result is valid only as long as the text behind it.
// Stripping '\r' lets files with Windows line ends parse.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Keys of phone builds: accepted, not read.
constexpr std::array<std::string_view, 9> kPhoneOnly = {
    "gameKey",       "secretKey",         "facebookAppId",           "facebookClientToken", "androidAdMobAppId",
    "iosAdMobAppId", "iosRewardAdUnitID", "iosInterstitialAdUnitID", "iosBannerAdUnitID"};

} // namespace

SDKBundleSettings SDKBundleSettings::Parse(const std::string& text, const std::string& file) {
  SDKBundleSettings settings;
  int lineNumber = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // On a last line without a newline, end is npos and the rest must be emptied here: end + 1
    // would wrap to 0 and the loop would read the same line forever.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    ++lineNumber;
    // The comment is cut before trimming, so "enableFPS = true # dev" leaves "enableFPS = true"; a
    // value can therefore not contain '#'.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) {
      continue;
    }
    const std::string where = file + ":" + std::to_string(lineNumber) + ": ";
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      engine::Log::Error(where + "expected \"name = value\", found \"" + std::string(line) + "\"; line skipped");
      continue;
    }
    const std::string_view name = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (name == "enableFPS") {
      if (value == "true" || value == "false") {
        settings.enableFPS = value == "true";
      } else {
        engine::Log::Error(where + "enableFPS must be true or false, found \"" + std::string(value) +
                           "\"; keeping false");
      }
    } else if (name == "interstitialIntervalTime") {
      float seconds = 0;
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // The ptr check refuses trailing text such as "20s", and isfinite refuses "inf" and "nan",
      // which from_chars accepts.
      if (ec == std::errc{} && ptr == value.data() + value.size() && std::isfinite(seconds) && seconds >= 0) {
        settings.interstitialIntervalTime = seconds;
      } else {
        engine::Log::Error(where + "interstitialIntervalTime must be a number of seconds >= 0, found \"" +
                           std::string(value) + "\"; keeping 15");
      }
    } else if (name == "androidRewardAdUnitID") {
      settings.androidRewardAdUnitID = value;
    } else if (name == "androidInterstitialAdUnitID") {
      settings.androidInterstitialAdUnitID = value;
    } else if (name == "androidBannerAdUnitID") {
      settings.androidBannerAdUnitID = value;
    } else if (std::find(kPhoneOnly.begin(), kPhoneOnly.end(), name) == kPhoneOnly.end()) {
      engine::Log::Warning(where + "unknown setting \"" + std::string(name) + "\"; ignored");
    }
  }
  return settings;
}

std::optional<SDKBundleSettings> SDKBundleSettings::Load() {
  const std::optional<std::string> text = engine::ResourceStore::Active().LoadText(PATH);
  // Nullopt means no text could be loaded; text that is empty still gives the default settings.
  if (!text) {
    return std::nullopt;
  }
  return Parse(*text, std::string(PATH) + ".txt");
}

} // namespace game
