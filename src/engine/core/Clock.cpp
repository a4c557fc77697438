/*
 * Supplies UTC and local time in whole seconds, from the system clock or a pinned value held in
 * the current EngineContext's settings. LocalNow builds on UtcNow, so pinning moves both.
 */
#include "engine/core/Clock.h"

#include <ctime>

#include "engine/core/EngineContext.h"

namespace engine {

Clock::Settings& Clock::RunSettings() { return EngineContext::Current().Module<Settings>(); }

Clock::TimePoint Clock::UtcNow() {
  if (const auto& fixed = RunSettings().fixed) {
    return *fixed;
  }
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::chrono::local_seconds Clock::LocalNow() {
  const TimePoint utc = UtcNow();
  std::chrono::seconds offset{0};
  if (const auto& localOffset = RunSettings().localOffset) {
    offset = *localOffset;
  } else {
    const std::time_t t = utc.time_since_epoch().count();
    std::tm local{};
    localtime_r(&t, &local);
    // The offset is the one in force at utc, daylight saving included, so a pinned summer date
    // gets the summer offset.
    offset = std::chrono::seconds(local.tm_gmtoff);
  }
  return std::chrono::local_seconds{utc.time_since_epoch() + offset};
}

void Clock::SetFixed(TimePoint utc) { RunSettings().fixed = utc; }

void Clock::Advance(std::chrono::seconds by) {
  auto& fixed = RunSettings().fixed;
  if (!fixed) {
    // An unpinned clock is first pinned at the present, so after Advance it stands still until
    // moved or cleared.
    fixed = UtcNow();
  }
  *fixed += by;
}

void Clock::ClearFixed() { RunSettings().fixed.reset(); }

void Clock::SetLocalOffset(std::optional<std::chrono::minutes> offset) { RunSettings().localOffset = offset; }

} // namespace engine
