// Time: the clock of the frame loop.
//
// The host calls Advance once at the start of every frame with the real (unscaled) frame time. Scaled
// frame time is the unscaled time times TimeScale, capped at MaxDeltaTime so a long stall (a debugger, a
// slow disk) cannot make timers jump. GameTime sums scaled frame time, RealTime sums unscaled frame time
// (in the headless host that is the fixed frame time, so runs stay deterministic). Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
  static constexpr float MaxDeltaTime = 1.0f / 3.0f; // seconds

  static float DeltaTime() { return s_deltaTime; }                 // scaled, seconds, <= MaxDeltaTime
  static float UnscaledDeltaTime() { return s_unscaledDeltaTime; } // seconds
  static double GameTime() { return s_gameTime; }                  // seconds of scaled time since start
  static double UnscaledTime() { return s_realTime; }              // seconds of unscaled time since start
  static double RealTime() { return s_realTime; }
  static float TimeScale() { return s_timeScale; }
  static void SetTimeScale(float scale); // >= 0; 0 freezes scaled time
  static std::int64_t FrameCount() { return s_frameCount; }

  // Starts a new frame. unscaledDelta in seconds, >= 0.
  static void Advance(float unscaledDelta);
  // Back to the state before the first frame (hosts and tests call this between runs).
  static void Reset();

private:
  static inline float s_deltaTime = 0;
  static inline float s_unscaledDeltaTime = 0;
  static inline double s_gameTime = 0;
  static inline double s_realTime = 0;
  static inline float s_timeScale = 1;
  static inline std::int64_t s_frameCount = 0;
};

} // namespace engine
