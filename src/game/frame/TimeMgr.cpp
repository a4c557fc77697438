/*
 * Reads the engine's clock, in UTC for the stamps and in local time for the text.
 */
#include "game/frame/TimeMgr.h"

#include <chrono>

#include "engine/core/Clock.h"
#include "game/frame/DateText.h"

namespace game {

std::int64_t TimeMgr::GetTimeStamp(bool bflag) const {
  const auto sinceEpoch = engine::Clock::UtcNow().time_since_epoch();
  // The cast drops the fraction: 1999 ms after the epoch gives 1 in seconds.
  return bflag ? std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count()
               : std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
}

std::string TimeMgr::GetTimeDesc() const { return FormatGeneralDateTime(engine::Clock::LocalNow()); }

} // namespace game
