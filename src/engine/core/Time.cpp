#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::SetTimeScale(float scale) { s_timeScale = std::max(0.0f, scale); }

void Time::Advance(float unscaledDelta) {
  unscaledDelta = std::max(0.0f, unscaledDelta);
  s_unscaledDeltaTime = unscaledDelta;
  s_deltaTime = std::min(unscaledDelta, MaxDeltaTime) * s_timeScale;
  s_gameTime += s_deltaTime;
  s_realTime += unscaledDelta;
  ++s_frameCount;
}

void Time::Reset() {
  s_deltaTime = 0;
  s_unscaledDeltaTime = 0;
  s_gameTime = 0;
  s_realTime = 0;
  s_timeScale = 1;
  s_frameCount = 0;
}

} // namespace engine
