// Start-up of the real window host with the mine-sized scene: from main() to the first presented frame
// (the run quits after its first frame: --seconds 0), and the peak resident memory of the whole run.
// Compared with bench_render_bare by run.sh.
//   bench_render_startup RESOURCES_DIR SAVE_FILE
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "BenchScene.h"
#include "engine/core/Log.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/WindowHost.h"
#include "engine/render/RenderAssets.h"

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_render_startup RESOURCES_DIR SAVE_FILE\n");
    return 1;
  }
  engine::Log::SetMinLevel(engine::LogLevel::Warning);
  engine::RenderAssets::SetRoot(argv[1]);
  engine::HostOptions options;
  options.seconds = 0.0; // quit after the first frame, which the host presents before it returns
  options.savePath = argv[2];
  options.autosaveSeconds = 0;
  int code = 0;
  {
    engine::Runtime runtime(options);
    bench::BenchScene mine(runtime.scene());
    code = engine::WindowHost(runtime).Run();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("host: first frame presented and closed after %.1f ms; peak memory %ld KiB\n", ms, usage.ru_maxrss);
  return code;
}
