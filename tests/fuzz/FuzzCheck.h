// FuzzCheck: the fuzz targets' assertion, and silencing of the game log while they run.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

#define FUZZ_CHECK(condition)                                                                                          \
  do {                                                                                                                 \
    if (!(condition)) {                                                                                                \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                         \
      std::abort();                                                                                                    \
    }                                                                                                                  \
  } while (false)

// Every bad input logs; keep libFuzzer's output readable.
inline int SilenceLog() {
  engine::Log::SetStderrEnabled(false);
  return 0;
}
