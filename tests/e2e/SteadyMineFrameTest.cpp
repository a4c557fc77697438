// The full mine (24 workers of levels 1-8, five floors, five porters: bench/sim/full-mine.txt) in the real
// window host, off-screen, in this process: once it has warmed up, its frames — the game's updates, the
// crowd, the rocks, the earnings texts, the scene and the UI drawn where they changed — make no heap call of
// the game's own (operator new, every thread). Counted over frames, not time.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/Runtime.h"
#include "support/AllocationCounter.h"
#include "support/GameProcess.h"
#include "support/GlDriverLeaks.h"

namespace {

TEST(SteadyMineFrameTest, TheFullMinesSteadyWindowFramesAllocateNothing) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LP_NUM_THREADS", "2", 0);
  testsupport::PinGlDriverModules(); // the driver runs in this process: its own memory is not counted as leaks
  testsupport::TempDir dir;
  const std::string source = std::getenv("MILLSTONE_SOURCE_DIR");
  const std::string save = dir.Path("full-mine.db");
  ASSERT_EQ(testsupport::LoadStore(save, testsupport::ReadFile(source + "/bench/sim/full-mine.txt")), 0);

  engine::HostOptions options;
  options.savePath = save;
  options.logPath = dir.Path("log");
  options.dataDir = source + "/resources";
  options.fps = 1000;         // as fast as the frames go: the count is per frame
  options.fixedFrames = true; // every frame lasts 1/60 s of game time: the same frames on any machine
  options.clockStart = 1798761600;
  options.autosaveSeconds = 0;
  engine::Runtime runtime(options);
  ASSERT_TRUE(runtime.Ok());
  millstone::GameSession session(runtime);
  ASSERT_TRUE(session.Start());

  // The first ten seconds of play warm up: shaders, atlas pages, the pools' first rocks and texts, the
  // crowd's paths, the first car to leave; then eight seconds are counted.
  constexpr int kWarmUp = 600, kCounted = 480;
  std::optional<support::CountAllocations> counter;
  long allocations = -1;
  int frames = 0;
  runtime.AddSystem(engine::FramePhase::Updates, [&] {
    ++frames;
    if (frames == kWarmUp) {
      counter.emplace();
    }
    if (frames == kWarmUp + kCounted) {
      allocations = counter->Count();
      counter.reset();
      runtime.RequestQuit();
    }
  });
  ASSERT_EQ(session.RunWindowHost(), 0) << testsupport::ReadFile(dir.Path("log"));
  ASSERT_EQ(frames, kWarmUp + kCounted);
  EXPECT_EQ(allocations, 0) << "heap calls of the game's own in " << kCounted << " steady frames of the full mine";
}

} // namespace
