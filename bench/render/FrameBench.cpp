// Frame rate of the mine-sized scene (BenchScene) next to a clear-and-swap frame, in one window of one
// process, so both see the same driver, threads and surface. The scene is measured as it runs (porters
// walk, the millstone turns, the gold counter ticks: the renderer redraws what changed) and again drawn in
// full every frame (what a dragged camera costs), and last as it runs with particles and a trail on top
// (a case of its own: the ratio is about the scene without them).
//
//   bench_render_frames WIDTH HEIGHT FRAMES RESOURCES_DIR
// Prints one line per measurement and a final "ratio" line (with the CPU-time ratio beside it, which
// load from other processes disturbs less than wall time). Run through run.sh, which sets the
// off-screen driver and pins LP_NUM_THREADS.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "BenchWindow.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/platform/WindowSurface.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"

namespace {

using Clock = std::chrono::steady_clock;
using GlClear = void (*)(unsigned);
using GlClearColor = void (*)(float, float, float, float);
using GlFinish = void (*)();

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// CPU time of the whole process, every thread (llvmpipe's rasteriser threads included): the work a
// frame costs, which other load on the machine does not inflate the way it does wall time.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_render_frames WIDTH HEIGHT FRAMES RESOURCES_DIR\n");
    return 1;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const int frames = std::atoi(argv[3]);
  const engine::EngineContext run; // the benchmark's run: the render assets' root and the scene below live in it
  engine::RenderAssets::SetRoot(argv[4]);
  engine::Log::SetMinLevel(engine::LogLevel::Warning);

  const bench::GlWindow opened = bench::OpenGlWindow("bench", width, height, 0, 0);
  if (opened.context == nullptr) {
    return 1;
  }
  SDL_Window* window = opened.window;
  SDL_GLContext context = opened.context;
  if (SDL_GL_SetSwapInterval(0) < 0) {
    std::fprintf(stderr, "note: cannot turn vertical sync off: %s\n", SDL_GetError());
  }
  auto clear = reinterpret_cast<GlClear>(SDL_GL_GetProcAddress("glClear"));
  auto clearColor = reinterpret_cast<GlClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  auto finish = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
  int drawableW = 0, drawableH = 0;
  SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
  const glm::ivec2 size{drawableW, drawableH};
  engine::Camera::SetScreenSize(glm::vec2(size));

  double clearSeconds = 0;
  double clearCpu = 0;
  auto clearAndSwap = [&] {
    for (int i = 0; i < 30; ++i) { // warm up
      clearColor(0.2f, 0.3f, 0.5f, 1.0f);
      clear(0x00004000u | 0x00000100u);
      finish();
      SDL_GL_SwapWindow(window);
    }
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    for (int i = 0; i < frames; ++i) {
      clearColor(0.2f, 0.3f, 0.5f, 1.0f);
      clear(0x00004000u | 0x00000100u); // colour and depth
      finish();
      SDL_GL_SwapWindow(window);
    }
    const double seconds = Seconds(start);
    const double cpu = CpuSeconds() - cpuStart;
    std::printf("%dx%d clear-and-swap: %.0f fps (%.3f ms; CPU %.3f ms per frame)\n", size.x, size.y, frames / seconds,
                seconds * 1000 / frames, cpu * 1000 / frames);
    clearSeconds += seconds;
    clearCpu += cpu;
  };

  double sceneSeconds = 0, sceneCpu = 0;
  double fullSeconds = 0, fullCpu = 0;
  {
    engine::Scene scene;
    engine::Scene::SetActive(&scene);
    bench::BenchScene mine(scene);
    std::unique_ptr<engine::GlRenderer> renderer =
        engine::GlRenderer::Create(reinterpret_cast<engine::GlRenderer::ProcLoader>(SDL_GL_GetProcAddress));
    if (!renderer) {
      std::fprintf(stderr, "the GL renderer did not start\n");
      return 1;
    }
    renderer->SetFramebufferKept(engine::KeepSurfacePixelsAcrossSwaps()); // as the window host does
    clearAndSwap();
    int frame = 0;
    for (int i = 0; i < 30; ++i) { // warm up: uploads, atlas, glyphs
      mine.Step(frame++);
      renderer->Render(size);
      finish();
      SDL_GL_SwapWindow(window);
    }
    // The idle mine (only what moved is redrawn), then the same frames drawn in full, as while the
    // camera is dragged: the first is what the ratio is about, the second the worst case beside it.
    auto measure = [&](const std::string& kind, double& seconds, double& cpu) {
      const auto start = Clock::now();
      const double cpuStart = CpuSeconds();
      for (int i = 0; i < frames; ++i) {
        mine.Step(frame++);
        renderer->Render(size);
        finish();
        SDL_GL_SwapWindow(window);
      }
      seconds = Seconds(start);
      cpu = CpuSeconds() - cpuStart;
      const engine::RenderStats& stats = renderer->LastStats();
      std::printf("%dx%d scene (%d objects, %d images, %d labels), %s: %.0f fps (%.3f ms; CPU %.3f ms per frame); "
                  "per frame %d draw calls, %d instances, %d UI quads, %d uploads, %.0f%% of the screen redrawn\n",
                  size.x, size.y, mine.ObjectCount(), mine.ImageCount(), mine.LabelCount(), kind.c_str(),
                  frames / seconds, seconds * 1000 / frames, cpu * 1000 / frames, stats.drawCalls, stats.instances,
                  stats.uiQuads, stats.uploads,
                  100.0 * static_cast<double>(stats.redrawnPixels) / (static_cast<double>(size.x) * size.y));
    };
    measure("what changed", sceneSeconds, sceneCpu);
    renderer->SetPartialRedraw(false);
    measure("all of it", fullSeconds, fullCpu);
    renderer->SetPartialRedraw(true);
    double effectsSeconds = 0, effectsCpu = 0;
    mine.AddEffects(scene);
    for (int i = 0; i < 90; ++i) { // the emitters fill up to their steady count
      mine.Step(frame++);
      renderer->Render(size);
      finish();
      SDL_GL_SwapWindow(window);
    }
    measure("what changed, with " + std::to_string(mine.EmitterCount()) + " emitters and " +
                std::to_string(mine.TrailCount()) + " trail",
            effectsSeconds, effectsCpu);
    if (const char* shot = std::getenv("BENCH_SCREENSHOT")) { // a look at what was measured
      std::vector<std::uint8_t> pixels;
      renderer->Render(size);
      if (renderer->ReadPixels(size, pixels)) {
        engine::ImageData::WritePng(shot, size.x, size.y, pixels.data(), false);
      }
    }
    clearAndSwap();
    renderer.reset();
    scene.Clear();
    engine::Scene::SetActive(nullptr);
  }
  const double clearFps = 2.0 * frames / clearSeconds;
  const double sceneFps = frames / sceneSeconds;
  const double fullFps = frames / fullSeconds;
  std::printf("%dx%d ratio: scene %.0f fps / clear-and-swap %.0f fps = %.2f (target >= 0.30); CPU per frame "
              "clear-and-swap / scene = %.2f; drawn in full every frame: %.2f\n",
              size.x, size.y, sceneFps, clearFps, sceneFps / clearFps, sceneCpu > 0 ? clearCpu / 2 / sceneCpu : 0.0,
              fullFps / clearFps);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
