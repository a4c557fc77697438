// Time: the clock of the frame loop.
//
// The host calls Advance once at the start of every frame with the real (unscaled) frame time. Scaled
// frame time is the unscaled time times TimeScale, capped at MaxDeltaTime so a long stall (a debugger, a
// slow disk) cannot make timers jump. GameTime sums scaled frame time, RealTime sums unscaled frame time
// (in the headless host that is the fixed frame time, so runs stay deterministic). Each run has its own clock
// (EngineContext); it is read and advanced by the run's thread only.
#pragma once

#include "engine/core/EngineContext.h"

namespace engine {

class Time {
public:
  static constexpr float MaxDeltaTime = 1.0f / 3.0f; // seconds

  static float DeltaTime() { return State().deltaTime; }                 // scaled, seconds, <= MaxDeltaTime
  static float UnscaledDeltaTime() { return State().unscaledDeltaTime; } // seconds
  static double GameTime() { return State().gameTime; }                  // seconds of scaled time since start
  static double UnscaledTime() { return State().realTime; }              // seconds of unscaled time since start
  static double RealTime() { return State().realTime; }
  static float TimeScale() { return State().timeScale; }
  static void SetTimeScale(float scale); // >= 0; 0 freezes scaled time
  static std::int64_t FrameCount() { return State().frameCount; }

  // Starts a new frame. unscaledDelta in seconds, >= 0.
  static void Advance(float unscaledDelta);
  // Back to the state before the first frame.
  static void Reset();

private:
  static FrameClock& State() { return EngineContext::Current().Clock(); }
};

} // namespace engine
