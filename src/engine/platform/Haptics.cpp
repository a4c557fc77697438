#include "engine/platform/Haptics.h"

#include <utility>

#include "engine/core/EngineContext.h"

namespace engine {

namespace {

RunLocal<Haptics::Vibrator> s_vibrator; // the run's host installs it

} // namespace

void Haptics::SetVibrator(Vibrator vibrator) { *s_vibrator = std::move(vibrator); }

void Haptics::Vibrate(int milliseconds) {
  if (milliseconds > 0 && *s_vibrator) {
    (*s_vibrator)(milliseconds);
  }
}

} // namespace engine
