// FramePacer: how long the window host's loop waits after a frame, so frames come at the display's rate
// where the swap itself does not wait for it.
//
// A swap with vertical sync normally blocks until the display takes the frame, which paces the loop. Some
// surfaces accept the swap interval and never block (an X server in memory, the off-screen driver): the loop
// would then run as fast as it can and burn a core. The pacer measures the swaps and decides:
//   - the caller says whether the loop should be paced at all (vertical sync asked for, or a rate given with
//     --fps) and whether the swap could block (false for the off-screen driver, or when setting the swap
//     interval failed);
//   - where it could block, the mean of the last Window swaps decides: a swap that takes less than a quarter
//     of the frame interval returned at once, and the pacer paces by the clock; one that waits does the pacing
//     itself (the pacer waits nothing, so it never fights the display);
//   - a forced rate (--fps) is always paced by the clock.
// Pacing holds fixed deadlines one interval apart, so the rate is exact on average although a wait may end
// early; a loop that falls more than one interval behind starts the deadlines again from now instead of
// rushing to catch up. Times are seconds on any steady clock the caller reads. Plain logic; no clock of
// its own.
#pragma once

#include <array>

namespace engine {

class FramePacer {
public:
  static constexpr int Window = 16;           // swaps averaged
  static constexpr double DefaultRate = 60.0; // frames per second
  static constexpr double MinRate = 1.0;      // the limits of a rate given on the command line
  static constexpr double MaxRate = 1000.0;

  // rate: frames per second, clamped to MinRate..MaxRate; forced: pace to it whatever the swaps do.
  explicit FramePacer(double rate = DefaultRate, bool forced = false);

  // Whether the loop is paced (vertical sync is on, or the rate is forced) and whether a swap can block.
  void Configure(bool paced, bool swapCanBlock);
  // One swap took this long.
  void OnSwap(double seconds);
  // How long to wait now (>= 0), at time `now`, after a frame; the caller waits, then starts the next frame.
  [[nodiscard]] double WaitAfterFrame(double now);
  // The clock paces the loop now (for the log and tests).
  [[nodiscard]] bool PacesByClock() const;
  // The swap cannot wait for the display, or the measured swaps returned at once.
  [[nodiscard]] bool SwapReturnsAtOnce() const;
  [[nodiscard]] double Interval() const { return m_interval; }

private:
  double m_interval;
  bool m_forced;
  bool m_paced = true;
  bool m_swapCanBlock = true;
  std::array<double, Window> m_swaps{};
  int m_swapCount = 0; // swaps seen, saturating at Window
  int m_nextSwap = 0;
  double m_deadline = -1; // when the last frame was due to start; < 0: not pacing yet
};

} // namespace engine
