/*
 * Advances and resets the current run's frame clock, which the static getters read.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::SetTimeScale(float scale) { State().timeScale = std::max(0.0f, scale); }

void Time::Advance(float unscaledDelta) {
  FrameClock& time = State();
  unscaledDelta = std::max(0.0f, unscaledDelta);
  time.unscaledDeltaTime = unscaledDelta;
  // The cap comes before the scale: a 1 s stall at scale 0.5 gives 1/6 s.
  time.deltaTime = std::min(unscaledDelta, MaxDeltaTime) * time.timeScale;
  time.gameTime += time.deltaTime;
  time.realTime += unscaledDelta;
  ++time.frameCount;
}

void Time::Reset() { State() = FrameClock{}; }

} // namespace engine
