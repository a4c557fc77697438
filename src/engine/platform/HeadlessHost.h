// HeadlessHost: runs the game with no window and no GPU, for tests, benchmarks and tools.
//
// Every frame lasts the fixed frame time (--fixed-dt, 1/60 s by default); frames run as fast as the CPU
// allows, or paced to the clock with --realtime. Nothing is drawn, and what only changes the looks is skipped
// (FrameLoop::FramesDrawn); everything else — routines, tweens, animator states, windows and their buttons,
// the input script — runs exactly as in the window host.
#pragma once

#include "engine/platform/Runtime.h"

namespace engine {

class HeadlessHost {
public:
  explicit HeadlessHost(Runtime& runtime) : m_runtime(runtime) {}
  // Runs frames until the game quits; returns the process exit code (Runtime::ExitStatus).
  int Run();

private:
  Runtime& m_runtime;
};

} // namespace engine
