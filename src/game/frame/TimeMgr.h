// TimeMgr: time stamps and the local date as text. Nothing in the game calls it today.
#pragma once

#include <cstdint>
#include <string>

#include "game/frame/Singleton.h"

namespace game {

class TimeMgr : public Singleton<TimeMgr> {
public:
  // Since 1 January 1970 UTC: whole seconds when bflag is true, else milliseconds.
  [[nodiscard]] std::int64_t GetTimeStamp(bool bflag) const;
  // The local date and time as the general "en-US" text ("12/22/2026 7:05:00 PM").
  [[nodiscard]] std::string GetTimeDesc() const;

private:
  friend class Singleton<TimeMgr>;
  TimeMgr() = default;

  float curTime = 0;
};

} // namespace game
