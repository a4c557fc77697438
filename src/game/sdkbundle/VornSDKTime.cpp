/*
 * Counts played minutes and days since the first start, keeping both in the preference store so
 * that they carry over between runs. Start restores the counters or sets them up, then Update
 * turns frame time into minutes and reports each one. The setters write memory and store together,
 * so the two stay in step.
 */
#include "game/sdkbundle/VornSDKTime.h"

#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "game/frame/Culture.h"
#include "game/frame/LocalSave.h"
#include "game/sdkbundle/SDKBundle.h"

namespace game {

namespace {

std::chrono::sys_seconds TodayUtc() {
  return std::chrono::time_point_cast<std::chrono::seconds>(
      std::chrono::floor<std::chrono::days>(engine::Clock::UtcNow()));
}

} // namespace

void VornSDKTime::SetCountMinutes(int minutes) {
  m_countMinutes = minutes;
  engine::PrefStore::Current().SetInt(COUNT_MINUTE_KEY, minutes);
}

void VornSDKTime::SetFirstTime(std::chrono::sys_seconds time) {
  m_firstTime = time;
  // The seconds are only relabelled as local, with no time zone shift; Start relabels them back
  // the same way.
  LocalSave::SetDate(FIRST_VORNSDK_TIME_KEY, std::chrono::local_seconds(time.time_since_epoch()));
}

void VornSDKTime::SetCountDayKey(int days) {
  m_countDayKey = days;
  engine::PrefStore::Current().SetInt(COUNT_DAY_KEY, days);
}

int VornSDKTime::CurrentCountMinutes() { return HasInstance() ? Instance().CountMinutes() : -1; }

int VornSDKTime::DayCount() const {
  // Both ends are UTC midnights when the date came from TodayUtc. A clock set back a day gives -1,
  // which still counts as the first day.
  return static_cast<int>(std::chrono::floor<std::chrono::days>(TodayUtc() - m_firstTime).count());
}

void VornSDKTime::Start() {
  SetProcessCulture();
  engine::PrefStore& prefs = engine::PrefStore::Current();
  m_countDayKey = prefs.GetInt(COUNT_DAY_KEY, 0);
  m_countMinutes = LocalSave::GetIntInRange("VornSDKTime.Start", COUNT_MINUTE_KEY, -1, {-1, TIME_LIMIT});
  // -1 marks a first start, since counted minutes are never negative.
  if (m_countMinutes < 0) {
    SetFirstTime(TodayUtc());
    SetCountMinutes(0);
    ReportMinutes();
  } else {
    const auto stored = LocalSave::GetDate("VornSDKTime.Start", FIRST_VORNSDK_TIME_KEY);
    m_firstTime = stored ? std::chrono::sys_seconds(stored->time_since_epoch()) : TodayUtc();
  }
  // Once it reaches 1 the day count is frozen: a first start on the 18th and the next on the 20th
  // store 2, and it stays 2.
  if (m_countDayKey < 1) {
    SetCountDayKey(DayCount());
  }
}

void VornSDKTime::Update() {
  if (m_countMinutes >= TIME_LIMIT) {
    return;
  }
  countTime += engine::Time::DeltaTime();
  if (countTime >= MINUTES) {
    // The excess is dropped, so one long frame adds a single minute at most.
    countTime = 0;
    SetCountMinutes(m_countMinutes + 1);
    // Reported before the day count is renewed, so the minute that crosses midnight still goes out
    // as a first-day one.
    ReportMinutes();
    if (m_countDayKey <= 0) {
      SetCountDayKey(DayCount());
    }
  }
}

void VornSDKTime::ReportMinutes() {
  SDKBundle::TrackCustomEvent(THOUSAND_MINUTES_EVENT, std::vector<EventValue>{m_countMinutes});
  if (m_countDayKey <= 0 && m_countMinutes <= 50) {
    SDKBundle::TrackCustomEvent(MINUTES_EVENT, std::vector<EventValue>{m_countMinutes});
  }
}

} // namespace game
