// The window host's pacing, driven by made-up swap times and frame ends (no clock is read).
#include <cmath>

#include <gtest/gtest.h>

#include "engine/platform/FramePacer.h"

namespace engine {
namespace {

// Runs `frames` frames that each take `work` seconds and whose swap takes `swap` seconds (a blocking swap
// waits the rest of the interval), and returns the frames per second of the last half.
double RunFrames(FramePacer& pacer, int frames, double work, double swap) {
  double now = 0;
  double halfway = 0;
  for (int i = 0; i < frames; ++i) {
    if (i == frames / 2) {
      halfway = now;
    }
    now += work + swap;
    pacer.OnSwap(swap);
    now += pacer.WaitAfterFrame(now);
  }
  return (frames - frames / 2) / (now - halfway);
}

TEST(FramePacerTest, PacesByTheClockOnlyWhereTheSwapDoesNotWait) {
  struct Case {
    const char* surface;
    bool paced;
    bool swapCanBlock;
    double swap; // seconds per swap
    bool byClock;
    bool returnsAtOnce; // the host may then present without swapping
    double fps;
  };
  const double interval = 1.0 / 60.0;
  const Case cases[] = {
      {"a swap that waits for the display", true, true, interval - 0.002, false, false, 60},
      {"a swap that returns at once (an X server in memory)", true, true, 0.0001, true, true, 60},
      {"the off-screen driver", true, false, 0.0001, true, true, 60},
      {"vertical sync off", false, true, 0.0001, false, true, 1.0 / (0.002 + 0.0001)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surface);
    FramePacer pacer;
    pacer.Configure(c.paced, c.swapCanBlock);
    const double fps = RunFrames(pacer, 240, 0.002, c.swap);
    EXPECT_EQ(pacer.PacesByClock(), c.byClock);
    EXPECT_EQ(pacer.SwapReturnsAtOnce(), c.returnsAtOnce);
    EXPECT_NEAR(fps, c.fps, c.fps * 0.01);
  }
}

TEST(FramePacerTest, AForcedRateHoldsOnAverageAndALateFrameIsNotCaughtUpInARush) {
  FramePacer pacer(30, true);
  pacer.Configure(false, true);
  EXPECT_NEAR(RunFrames(pacer, 120, 0.004, 0.0001), 30, 0.1);

  // Waits that end early do not speed the rate up: the deadlines stay an interval apart.
  double now = 100;
  pacer = FramePacer(50, true);
  for (int i = 0; i < 10; ++i) {
    now += 0.001 + pacer.WaitAfterFrame(now) - 0.0005; // each wait ends half a millisecond early
  }
  const double start = now;
  for (int i = 0; i < 100; ++i) {
    now += 0.001;
    now += pacer.WaitAfterFrame(now) - 0.0005;
  }
  EXPECT_NEAR(100 / (now - start), 50, 0.5);

  // A frame that takes three intervals: the next frames are paced from its end, not run back to back.
  now += 0.06;
  EXPECT_EQ(pacer.WaitAfterFrame(now), 0);
  now += 0.001;
  EXPECT_NEAR(pacer.WaitAfterFrame(now), 0.02 - 0.001, 1e-9);
}

TEST(FramePacerTest, RatesOutsideTheLimitsAreClamped) {
  EXPECT_DOUBLE_EQ(FramePacer(0).Interval(), 1.0 / FramePacer::MinRate);
  EXPECT_DOUBLE_EQ(FramePacer(1e9).Interval(), 1.0 / FramePacer::MaxRate);
  EXPECT_DOUBLE_EQ(FramePacer(std::nan("")).Interval(), 1.0 / FramePacer::DefaultRate);
}

} // namespace
} // namespace engine
