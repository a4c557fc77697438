// VornSDKTime: the bundle's play-time tracker, a component on the bundle's start-up object.
//
//   Start   sets the process culture (SetProcessCulture); reads "VORNSDK_COUNT_DAY_KEY" (0) and
//           "VORNSDK_COUNT_MINUTE_KEY" (-1). A first start (minutes < 0) stores today's UTC date under
//           "VORNSDK_FIRST_TIME_KEY" ("12/18/2025 12:00:00 AM"), 0 minutes, and reports; a later one reads
//           that date back (today when it does not read; a present text that is no date is warned about).
//           While the day count is below 1 it is recomputed and stored. Stored minutes outside -1 ... 300
//           are brought to the nearer end (LocalSave::GetIntInRange); dates go through LocalSave::SetDate,
//           so no date outside the years 1 to 9999 is stored.
//   Update  while fewer than 300 minutes are counted: every 60 s of frame time one more minute (stored), the
//           report, and the day count again while it is 0 or less.
// The report: minutes_thousand:{n} always; minutes:{n} too while still on the first day and n <= 50. The day
// count is whole UTC days from the first start to today (engine::Clock). Keys are written straight to the
// engine's preference store. Numbers and dates are formatted culture-free (NumberText, DateText) all the
// same. The run's thread only.
#pragma once

#include <chrono>

#include "game/sdkbundle/BundleSingleton.h"

namespace game {

class VornSDKTime : public bundles::SingletonComponent<VornSDKTime> {
public:
  static constexpr float MINUTES = 60;
  static constexpr int TIME_LIMIT = 300;
  static constexpr const char* MINUTES_EVENT = "minutes";
  static constexpr const char* THOUSAND_MINUTES_EVENT = "minutes_thousand";
  static constexpr const char* COUNT_MINUTE_KEY = "VORNSDK_COUNT_MINUTE_KEY";
  static constexpr const char* FIRST_VORNSDK_TIME_KEY = "VORNSDK_FIRST_TIME_KEY";
  static constexpr const char* COUNT_DAY_KEY = "VORNSDK_COUNT_DAY_KEY";

  // Whole minutes counted (up to 300); -1 before the first start.
  [[nodiscard]] int CountMinutes() const { return m_countMinutes; }
  void SetCountMinutes(int minutes);
  [[nodiscard]] std::chrono::sys_seconds FirstTime() const { return m_firstTime; }
  void SetFirstTime(std::chrono::sys_seconds time);
  [[nodiscard]] int CountDayKey() const { return m_countDayKey; }
  void SetCountDayKey(int days);

  // The minutes counted by the run's tracker, or -1 when it has none (AdsHandler reads it).
  [[nodiscard]] static int CurrentCountMinutes();

protected:
  void Start() override;
  void Update() override;

private:
  [[nodiscard]] int DayCount() const;
  void ReportMinutes();

  int m_countMinutes = -1;
  std::chrono::sys_seconds m_firstTime{};
  int m_countDayKey = 0;
  float countTime = 0; // seconds towards the next minute
};

} // namespace game
