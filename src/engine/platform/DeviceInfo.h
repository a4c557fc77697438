// DeviceInfo: what the game may ask about the device it runs on.
//
// Language codes are the numbering the game's language table uses (10 English, 6 Chinese, 40 Chinese
// simplified, 41 Chinese traditional, 42 unknown, …). On the desktop the language comes from --lang,
// else from the system locale (LC_ALL, LC_MESSAGES, LANG).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/EngineContext.h"

namespace engine {

class DeviceInfo {
public:
  static constexpr int UnknownLanguage = 42;

  // The device language code: the override when one is set, else the system locale's.
  static int Language();
  static void SetLanguageOverride(std::optional<int> code);
  // "zh_CN.UTF-8" → 40, "fr_FR" → 14, "C" → 42.
  static int LanguageFromLocale(std::string_view locale);

  // Whether the screen may dim and sleep, and vertical sync, as the game last asked (hosts apply them).
  static void SetScreenNeverSleeps(bool neverSleeps) { *s_screenNeverSleeps = neverSleeps; }
  [[nodiscard]] static bool ScreenNeverSleeps() { return *s_screenNeverSleeps; }
  static void SetVSyncCount(int count) { *s_vsyncCount = count; }
  [[nodiscard]] static int VSyncCount() { return *s_vsyncCount; }

private:
  // Per run: two runs in one process may have different languages and settings.
  static inline RunLocal<std::optional<int>> s_languageOverride;
  static inline RunLocal<bool> s_screenNeverSleeps{false};
  static inline RunLocal<int> s_vsyncCount{1};
};

} // namespace engine
