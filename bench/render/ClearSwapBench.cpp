// The clear-and-swap program the living mine's frames are measured against: a window of the game's size,
// a GL 3.3 context, and frames that only clear colour and depth and swap, paced like the game's window host
// (engine::FramePacer at 60 per second: the off-screen driver's swap does not wait, nor does Xvfb's) or not
// paced at all. Prints the frames, wall and process CPU time (every thread: llvmpipe's too) per frame, over
// FRAMES frames after 60 that warm up. With the off-screen driver a swap presents nothing (an EGL pixel
// buffer), so unpaced figures are only meaningful in a window (Xvfb).
//   bench_render_clearswap WIDTH HEIGHT FRAMES paced|unpaced
// Run by bench/render/mine.sh beside the game itself.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "BenchWindow.h"
#include "engine/platform/FramePacer.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_render_clearswap WIDTH HEIGHT FRAMES paced|unpaced\n");
    return 64;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const int frames = std::atoi(argv[3]);
  const bool paced = std::string_view(argv[4]) == "paced";
  const bench::GlWindow opened = bench::OpenGlWindow(
      "clear and swap", width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, SDL_WINDOWPOS_CENTERED);
  if (opened.context == nullptr) {
    return 1;
  }
  SDL_Window* window = opened.window;
  SDL_GLContext context = opened.context;
  SDL_GL_SetSwapInterval(paced ? 1 : 0);
  using GlClear = void (*)(unsigned);
  using GlClearColor = void (*)(float, float, float, float);
  auto clear = reinterpret_cast<GlClear>(SDL_GL_GetProcAddress("glClear"));
  auto clearColor = reinterpret_cast<GlClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  engine::FramePacer pacer;
  pacer.Configure(paced, true);
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // The first frames warm up (and let the pacer measure the swaps); the figures are of the frames after.
  const int warmUp = 60;
  auto start = std::chrono::steady_clock::now();
  double cpuStart = CpuSeconds();
  for (int i = 0; i < warmUp + frames; ++i) {
    if (i == warmUp) {
      start = std::chrono::steady_clock::now();
      cpuStart = CpuSeconds();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    clearColor(0.2f, 0.3f, 0.5f + 0.001f * static_cast<float>(i % 100), 1.0f);
    clear(0x00004000u | 0x00000100u);
    const Uint64 swapStart = SDL_GetPerformanceCounter();
    SDL_GL_SwapWindow(window);
    pacer.OnSwap(static_cast<double>(SDL_GetPerformanceCounter() - swapStart) / frequency);
    const double wait = pacer.WaitAfterFrame(static_cast<double>(SDL_GetPerformanceCounter()) / frequency);
    if (wait > 0) {
      SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuStart;
  std::printf("clear-and-swap %dx%d %s: %d frames, %.1f fps, CPU %.3f ms per frame, wall %.3f ms per frame\n", width,
              height, paced ? "paced" : "unpaced", frames, frames / wall, cpu * 1000.0 / frames,
              wall * 1000.0 / frames);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
