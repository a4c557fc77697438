#include "game/frame/TimeMgr.h"

#include <chrono>

#include "engine/core/Clock.h"

namespace game {

std::int64_t TimeMgr::GetTimeStamp(bool bflag) const {
  const auto sinceEpoch = engine::Clock::UtcNow().time_since_epoch();
  return bflag ? std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count()
               : std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
}

std::string TimeMgr::GetTimeDesc() const {
  const auto local = engine::Clock::LocalNow();
  const auto day = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{local - day};
  const int hour = static_cast<int>(time.hours().count());
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  char text[48];
  std::snprintf(text, sizeof text, "%u/%u/%d %d:%02d:%02d %s", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()), hour12,
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                hour < 12 ? "AM" : "PM");
  return text;
}

} // namespace game
