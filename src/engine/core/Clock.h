// Clock: dates for the game (daily rewards, first-start stamps), never the frame timers.
//
// Game logic reads the date only through here, so a test or a tool can fix it with SetFixed and move it
// with Advance. Local time uses the machine's time zone unless a test sets an offset.
#pragma once

#include <chrono>
#include <optional>

namespace engine {

class Clock {
public:
  using TimePoint = std::chrono::sys_seconds;

  static TimePoint UtcNow();
  static std::chrono::local_seconds LocalNow();

  // Fixes the clock at the given UTC instant (tests); ClearFixed returns to the system clock.
  static void SetFixed(TimePoint utc);
  static void Advance(std::chrono::seconds by);
  static void ClearFixed();
  // Local time = UTC + offset; unset means the machine's time zone.
  static void SetLocalOffset(std::optional<std::chrono::minutes> offset);

private:
  // The run's settings (one per engine context): a fixed instant and a local offset, when set.
  struct Settings {
    std::optional<TimePoint> fixed;
    std::optional<std::chrono::minutes> localOffset;
  };
  static Settings& RunSettings();
};

} // namespace engine
