// Tween: a handle to one running tween of a TweenManager (see TweenManager.h for the engine itself).
//
// Handles are small values: copy them, keep them in a field, compare them. A handle outlives its tween
// safely: once the tween has completed or been killed (or its record reused) the handle reads as
// inactive and every setter on it does nothing. Setters return the handle so a tween reads as one line:
//   Tweens::LocalMove(rock, target, 0.5f).SetEase(Ease::Linear).OnComplete([this] { Land(); });
// Settings made in the frame the tween was created (before its first step) take full effect; ease,
// update mode and callback may also be changed later. The run's thread only.
#pragma once

#include <cstdint>

#include "engine/anim/Ease.h"
#include "engine/anim/InlineFunction.h"

namespace engine {

class TweenManager;

// Called once when the tween completes (or is killed with complete = true). Captures of up to 48 bytes
// are stored without a heap allocation.
using TweenCallback = InlineFunction<void()>;

class Tween {
public:
  Tween() = default;

  // Running or waiting out its delay.
  [[nodiscard]] bool IsActive() const;
  explicit operator bool() const { return IsActive(); }

  Tween& SetEase(Ease ease);
  // Seconds before the tween starts moving (on the tween's own clock), >= 0. The start value is read
  // when the delay is over.
  Tween& SetDelay(float seconds);
  // true: the tween runs on unscaled time (windows animate while the time scale is 0).
  Tween& SetUpdate(bool unscaledTime);
  Tween& OnComplete(TweenCallback callback);

  // Stops the tween at once. complete = true first jumps to the end value and runs the completion
  // callback (before Kill returns). Killing an inactive tween does nothing.
  void Kill(bool complete = false);

  [[nodiscard]] float Duration() const; // seconds; 0 for an inactive handle
  [[nodiscard]] float Elapsed() const;  // seconds on the tween's clock, delay included
  [[nodiscard]] TweenManager* Manager() const { return m_manager; }

  bool operator==(const Tween& other) const = default;

private:
  friend class TweenManager;
  Tween(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
      : m_manager(manager), m_index(index), m_generation(generation) {}

  TweenManager* m_manager = nullptr;
  std::uint32_t m_index = 0;
  std::uint32_t m_generation = 0;
};

} // namespace engine
