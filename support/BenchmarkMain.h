// MILLSTONE_BENCHMARK_MAIN(): the main of a Google Benchmark program of ours, in place of BENCHMARK_MAIN().
//
// A thread makes its run before it uses the engine (EngineContext.h): this main makes one on the main
// thread, where the benchmarks run, and every benchmark runs in it. A benchmark that needs a fresh world
// makes a run of its own inside it (contexts nest).
#pragma once

#include <benchmark/benchmark.h>

#include "engine/core/EngineContext.h"

#define MILLSTONE_BENCHMARK_MAIN()                                                                                     \
  int main(int argc, char** argv) {                                                                                    \
    const engine::EngineContext run;                                                                                   \
    benchmark::Initialize(&argc, argv);                                                                                \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {                                                          \
      return 1;                                                                                                        \
    }                                                                                                                  \
    benchmark::RunSpecifiedBenchmarks();                                                                               \
    benchmark::Shutdown();                                                                                             \
    return 0;                                                                                                          \
  }                                                                                                                    \
  static_assert(true, "a semicolon follows MILLSTONE_BENCHMARK_MAIN()")
