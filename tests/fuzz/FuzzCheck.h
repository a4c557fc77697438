// FuzzCheck: the fuzz targets' assertion, and their start: a silent log and a run of their own.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

#define FUZZ_CHECK(condition)                                                                                          \
  do {                                                                                                                 \
    if (!(condition)) {                                                                                                \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                         \
      std::abort();                                                                                                    \
    }                                                                                                                  \
  } while (false)

// Called once, at the first input: every bad input logs, so the log is silenced to keep libFuzzer's output
// readable, and the targets' one run of the engine is made on libFuzzer's thread (a thread makes its run
// before it uses the engine, EngineContext.h). The run lives until the process ends.
inline int StartFuzzRun() {
  engine::Log::SetStderrEnabled(false);
  static engine::EngineContext* const run = new engine::EngineContext(); // never destroyed: inputs run until exit
  static_cast<void>(run);
  return 0;
}
