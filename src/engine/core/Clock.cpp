#include "engine/core/Clock.h"

#include <ctime>

namespace engine {

Clock::TimePoint Clock::UtcNow() {
  if (s_fixed) {
    return *s_fixed;
  }
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::chrono::local_seconds Clock::LocalNow() {
  const TimePoint utc = UtcNow();
  std::chrono::seconds offset{0};
  if (s_localOffset) {
    offset = *s_localOffset;
  } else {
    const std::time_t t = utc.time_since_epoch().count();
    std::tm local{};
    localtime_r(&t, &local);
    offset = std::chrono::seconds(local.tm_gmtoff);
  }
  return std::chrono::local_seconds{utc.time_since_epoch() + offset};
}

void Clock::SetFixed(TimePoint utc) { s_fixed = utc; }

void Clock::Advance(std::chrono::seconds by) {
  if (!s_fixed) {
    s_fixed = UtcNow();
  }
  *s_fixed += by;
}

void Clock::ClearFixed() { s_fixed.reset(); }

void Clock::SetLocalOffset(std::optional<std::chrono::minutes> offset) { s_localOffset = offset; }

} // namespace engine
