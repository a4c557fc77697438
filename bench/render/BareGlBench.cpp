// The bare program the window host's start-up and memory are measured against: SDL, a window, a GL 3.3
// context, one cleared frame presented, then a clean exit. Prints the time from main() to the first
// presented frame, and to the window closed again, and the peak resident memory.
//   bench_render_bare            the baseline (clear and present only)
//   bench_render_bare --announce  also prints "First frame presented" the moment it is (for bench/render/mine.sh)
//   bench_render_bare --triangle also compiles one two-line shader program and draws one triangle: not a
//                                baseline, a reference for what any drawing costs on this driver (on
//                                llvmpipe, its shader compiler and JIT starting up)
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string_view>
#include <utility>

#include "BenchWindow.h"

namespace {

// One flat-coloured triangle through a minimal program, with the entry points fetched by name.
void DrawOneTriangle() {
  auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
  using CreateShader = unsigned (*)(unsigned);
  using ShaderSource = void (*)(unsigned, int, const char* const*, const int*);
  using Uint = void (*)(unsigned);
  using AttachShader = void (*)(unsigned, unsigned);
  using CreateProgram = unsigned (*)();
  using GenVertexArrays = void (*)(int, unsigned*);
  using DrawArrays = void (*)(unsigned, int, int);
  const char* vertex = "#version 330 core\nvoid main() { vec2 p[3] = vec2[](vec2(-1, -1), vec2(1, -1), "
                       "vec2(0, 1)); gl_Position = vec4(p[gl_VertexID], 0, 1); }\n";
  const char* fragment = "#version 330 core\nout vec4 c; void main() { c = vec4(1, 0.5, 0, 1); }\n";
  auto createShader = reinterpret_cast<CreateShader>(get("glCreateShader"));
  auto shaderSource = reinterpret_cast<ShaderSource>(get("glShaderSource"));
  auto compileShader = reinterpret_cast<Uint>(get("glCompileShader"));
  auto attachShader = reinterpret_cast<AttachShader>(get("glAttachShader"));
  auto linkProgram = reinterpret_cast<Uint>(get("glLinkProgram"));
  auto useProgram = reinterpret_cast<Uint>(get("glUseProgram"));
  const unsigned program = reinterpret_cast<CreateProgram>(get("glCreateProgram"))();
  for (auto [stage, source] : {std::pair{0x8B31u, vertex}, std::pair{0x8B30u, fragment}}) {
    const unsigned shader = createShader(stage);
    shaderSource(shader, 1, &source, nullptr);
    compileShader(shader);
    attachShader(program, shader);
  }
  linkProgram(program);
  useProgram(program);
  unsigned vao = 0;
  reinterpret_cast<GenVertexArrays>(get("glGenVertexArrays"))(1, &vao);
  reinterpret_cast<Uint>(get("glBindVertexArray"))(vao);
  reinterpret_cast<DrawArrays>(get("glDrawArrays"))(0x0004u, 0, 3); // GL_TRIANGLES
}

} // namespace

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  bool triangle = false;
  bool announce = false; // says "First frame presented" at once, as the game's log does (mine.sh times it)
  for (int i = 1; i < argc; ++i) {
    triangle = triangle || std::string_view(argv[i]) == "--triangle";
    announce = announce || std::string_view(argv[i]) == "--announce";
  }
  const bench::GlWindow opened =
      bench::OpenGlWindow("bare", 540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, SDL_WINDOWPOS_CENTERED);
  if (opened.context == nullptr) {
    return 1;
  }
  SDL_Window* window = opened.window;
  SDL_GLContext context = opened.context;
  using GlClear = void (*)(unsigned);
  using GlClearColor = void (*)(float, float, float, float);
  auto clear = reinterpret_cast<GlClear>(SDL_GL_GetProcAddress("glClear"));
  auto clearColor = reinterpret_cast<GlClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  clearColor(0.2f, 0.3f, 0.5f, 1.0f);
  clear(0x00004000u | 0x00000100u);
  if (triangle) {
    DrawOneTriangle();
  }
  SDL_GL_SwapWindow(window);
  if (announce) {
    std::puts("First frame presented");
    std::fflush(stdout);
  }
  const double presentedMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  const double closedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%s: first frame presented after %.1f ms, closed after %.1f ms; peak memory %ld KiB\n",
              triangle ? "bare with one triangle" : "bare", presentedMs, closedMs, usage.ru_maxrss);
  return 0;
}
