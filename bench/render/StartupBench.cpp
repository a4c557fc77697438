// Start-up of the real window host with the mine-sized scene: from main() to the first presented frame
// (the run quits after its first frame: --seconds 0) and to the window closed again (the progress saved),
// and the peak resident memory of the whole run.
// Compared with bench_render_bare by run.sh.
//   bench_render_startup RESOURCES_DIR SAVE_FILE
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string_view>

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
  // The window host says when its first frame is presented; the clock is read then.
  struct FirstPresent final : engine::LogSink {
    std::chrono::steady_clock::time_point at{};
    void Write(engine::LogLevel, std::string_view message) override {
      if (message == "First frame presented" && at == std::chrono::steady_clock::time_point{}) {
        at = std::chrono::steady_clock::now();
      }
    }
  } firstPresent;
  engine::Log::SetMinLevel(engine::LogLevel::Info);
  engine::Log::SetStderrEnabled(false);
  engine::Log::AddSink(&firstPresent);
  engine::HostOptions options;
  options.seconds = 0.0; // quit after the first frame, which the host presents before it returns
  options.savePath = argv[2];
  options.autosaveSeconds = 0;
  int code = 0;
  {
    engine::Runtime runtime(options);
    engine::RenderAssets::SetRoot(argv[1]); // in the runtime's run, where the window host reads it
    bench::BenchScene mine(runtime.scene());
    code = engine::WindowHost(runtime).Run();
  }
  engine::Log::RemoveSink(&firstPresent);
  const auto since = [&](std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - start).count();
  };
  const double closedMs = since(std::chrono::steady_clock::now());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("host: first frame presented after %.1f ms, closed after %.1f ms; peak memory %ld KiB\n",
              since(firstPresent.at), closedMs, usage.ru_maxrss);
  return code;
}
