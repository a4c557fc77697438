// The GL driver's heap calls by GL call: a GL 3.3 context off-screen (or in a window on DISPLAY) draws quads
// the way the renderer's passes do, one kind of call at a time, and prints how many heap calls each call
// costs the whole process (the driver's threads too), read from the preloaded heap call counter
// (HeapCallCounter.cpp). Each case runs its call 64 times between two glFinish, 30 times over after a warm-up;
// what a glFinish alone costs is taken off.
//   LD_PRELOAD=.../libmillstone_heap_calls.so bench_render_heap_probe
// Run by bench/render/mine.py (section 7) beside the game's figures.
#include <SDL.h>
#include <SDL_opengl.h>
#include <dlfcn.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "BenchWindow.h"

namespace {

// Draws a fixed grid of quads through GL entry points fetched at run time, and prices single GL
// calls by reading a process-wide allocation counter before and after a batch of them. The calls
// to be priced are small lambdas in one table, which a loop at the end of main warms up, counts
// and prints in order. They share the bound GL state and the variable step, which is also the
// counter of the loops that run them. The state is put back after each case, and the empty first
// case supplies the baseline the later ones subtract.
struct Gl {
  PFNGLGENBUFFERSPROC GenBuffers;
  PFNGLBINDBUFFERPROC BindBuffer;
  PFNGLBUFFERDATAPROC BufferData;
  PFNGLBUFFERSUBDATAPROC BufferSubData;
  PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
  PFNGLBINDVERTEXARRAYPROC BindVertexArray;
  PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
  PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
  PFNGLCREATESHADERPROC CreateShader;
  PFNGLSHADERSOURCEPROC ShaderSource;
  PFNGLCOMPILESHADERPROC CompileShader;
  PFNGLCREATEPROGRAMPROC CreateProgram;
  PFNGLATTACHSHADERPROC AttachShader;
  PFNGLLINKPROGRAMPROC LinkProgram;
  PFNGLUSEPROGRAMPROC UseProgram;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
  PFNGLUNIFORM4FPROC Uniform4f;
  PFNGLFENCESYNCPROC FenceSync;
  PFNGLCLIENTWAITSYNCPROC ClientWaitSync;
  PFNGLDELETESYNCPROC DeleteSync;
  PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate;
  decltype(&::glDrawElements) DrawElements;
  decltype(&::glEnable) Enable;
  decltype(&::glDisable) Disable;
  decltype(&::glScissor) Scissor;
  decltype(&::glClear) Clear;
  decltype(&::glFinish) Finish;
  decltype(&::glFlush) Flush;
  decltype(&::glDepthMask) DepthMask;
  decltype(&::glGenTextures) GenTextures;
  decltype(&::glBindTexture) BindTexture;
  decltype(&::glTexImage2D) TexImage2D;
  decltype(&::glTexParameteri) TexParameteri;
  decltype(&::glViewport) Viewport;
};

// T is deduced from the slot, so the compiler checks nothing between the slot's type and the name:
// a mismatched pair would compile and fail only when called. A missing entry point ends the
// process with status 1, so code after the loads can call each slot without a null test.
template <typename T> void Load(T& slot, const char* name) {
  slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
  if (slot == nullptr) {
    std::fprintf(stderr, "no %s\n", name);
    std::exit(1);
  }
}

// Both programs take the same vertex source, whose layout(location) lines fix the attributes at 0
// and 1, so one vertex array serves either program without asking for attribute locations.
GLuint Program(Gl& gl, const char* vertex, const char* fragment) {
  const GLuint program = gl.CreateProgram();
  for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    gl.AttachShader(program, shader);
  }
  gl.LinkProgram(program);
  return program;
}

constexpr const char* kVertex = "#version 330 core\n"
                                "layout(location = 0) in vec2 aPos;\n"
                                "layout(location = 1) in vec2 aUv;\n"
                                "out vec2 vUv;\n"
                                "void main() { vUv = aUv; gl_Position = vec4(aPos, 0.5, 1.0); }\n";
// uTex is never set and so keeps its initial value 0, texture unit 0, which is where the textures
// get bound because the active unit is not changed here.
constexpr const char* kFragment = "#version 330 core\n"
                                  "in vec2 vUv;\n"
                                  "uniform sampler2D uTex;\n"
                                  "uniform vec4 uTint;\n"
                                  "out vec4 color;\n"
                                  "void main() { color = texture(uTex, vUv) * uTint; }\n";
constexpr const char* kFragmentPlain = "#version 330 core\n"
                                       "uniform vec4 uTint;\n"
                                       "out vec4 color;\n"
                                       "void main() { color = uTint; }\n";

} // namespace

int main() {
  using Count = long (*)();
  // Looked up by name, so the program links without the counter. The check comes before any window
  // is opened, and a missing counter ends the run with status 64.
  const auto allocations = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "millstone_heap_allocations"));
  if (allocations == nullptr) {
    std::fprintf(stderr, "run with the heap call counter preloaded (LD_PRELOAD=.../libmillstone_heap_calls.so)\n");
    return 64;
  }
  const bench::GlWindow opened = bench::OpenGlWindow("heap probe", 540, 960, SDL_WINDOW_HIDDEN, 0);
  if (opened.context == nullptr) {
    return 1;
  }
  SDL_Window* window = opened.window;
  SDL_GLContext context = opened.context;
  Gl gl{};
  // These loads must follow the opening of the window, since SDL hands out GL functions for a
  // current context.
  Load(gl.GenBuffers, "glGenBuffers");
  Load(gl.BindBuffer, "glBindBuffer");
  Load(gl.BufferData, "glBufferData");
  Load(gl.BufferSubData, "glBufferSubData");
  Load(gl.GenVertexArrays, "glGenVertexArrays");
  Load(gl.BindVertexArray, "glBindVertexArray");
  Load(gl.EnableVertexAttribArray, "glEnableVertexAttribArray");
  Load(gl.VertexAttribPointer, "glVertexAttribPointer");
  Load(gl.CreateShader, "glCreateShader");
  Load(gl.ShaderSource, "glShaderSource");
  Load(gl.CompileShader, "glCompileShader");
  Load(gl.CreateProgram, "glCreateProgram");
  Load(gl.AttachShader, "glAttachShader");
  Load(gl.LinkProgram, "glLinkProgram");
  Load(gl.UseProgram, "glUseProgram");
  Load(gl.GetUniformLocation, "glGetUniformLocation");
  Load(gl.Uniform4f, "glUniform4f");
  Load(gl.FenceSync, "glFenceSync");
  Load(gl.ClientWaitSync, "glClientWaitSync");
  Load(gl.DeleteSync, "glDeleteSync");
  Load(gl.BlendFuncSeparate, "glBlendFuncSeparate");
  Load(gl.DrawElements, "glDrawElements");
  Load(gl.Enable, "glEnable");
  Load(gl.Disable, "glDisable");
  Load(gl.Scissor, "glScissor");
  Load(gl.Clear, "glClear");
  Load(gl.Finish, "glFinish");
  Load(gl.Flush, "glFlush");
  Load(gl.DepthMask, "glDepthMask");
  Load(gl.GenTextures, "glGenTextures");
  Load(gl.BindTexture, "glBindTexture");
  Load(gl.TexImage2D, "glTexImage2D");
  Load(gl.TexParameteri, "glTexParameteri");
  Load(gl.Viewport, "glViewport");

  // 4096 small quads in a grid (x, y, u, v), their indices, two textures and two programs.
  constexpr int kQuads = 4096;
  std::vector<float> vertices;
  std::vector<unsigned short> indices;
  for (int q = 0; q < kQuads; ++q) {
    // Column is q % 64 and row is q / 64 by integer division. Quad 65 is column 1, row 1, so x and
    // y are both -1 + 2/64 = -0.96875. Cells are 2/64 wide and quads 1.5/64, which leaves a gap
    // between neighbours.
    const float x = -1.0f + 2.0f * static_cast<float>(q % 64) / 64.0f;
    const float y = -1.0f + 2.0f * static_cast<float>(q / 64) / 64.0f;
    const float s = 1.5f / 64.0f;
    const float quad[16] = {x, y, 0, 0, x + s, y, 1, 0, x + s, y + s, 1, 1, x, y + s, 0, 1};
    vertices.insert(vertices.end(), quad, quad + 16);
    // The 16-bit indices set a limit on kQuads: the last quad, 4095, starts at vertex 16380 and
    // ends at 16383. Past 16384 quads the cast would wrap round and draw the wrong vertices.
    const auto v = static_cast<unsigned short>(q * 4);
    const unsigned short six[6] = {v, static_cast<unsigned short>(v + 1), static_cast<unsigned short>(v + 2),
                                   v, static_cast<unsigned short>(v + 2), static_cast<unsigned short>(v + 3)};
    indices.insert(indices.end(), six, six + 6);
  }
  GLuint vao = 0, vbo = 0, ibo = 0, scratch = 0;
  gl.GenVertexArrays(1, &vao);
  gl.BindVertexArray(vao);
  gl.GenBuffers(1, &vbo);
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                GL_DYNAMIC_DRAW);
  gl.GenBuffers(1, &ibo);
  // The element buffer binding is kept in the vertex array, so vao has to be bound here. That is
  // also why restore() gets the indices back by binding vao alone.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)),
                indices.data(), GL_STATIC_DRAW);
  gl.EnableVertexAttribArray(0);
  gl.EnableVertexAttribArray(1);
  auto pointAt = [&](size_t firstQuad) {
    // A quad is 4 vertices of 4 floats, 64 bytes: quad 3 starts at byte 192 and its first texture
    // coordinate is at 200. The pointers also record whichever buffer is bound to GL_ARRAY_BUFFER
    // at this moment, so callers bind the buffer first.
    const size_t base = firstQuad * 4 * 4 * sizeof(float);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(base));
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(base + 8));
  };
  pointAt(0);
  gl.GenBuffers(1, &scratch);
  GLuint textures[2];
  gl.GenTextures(2, textures);
  std::vector<unsigned char> texels(64 * 64 * 4, 200);
  for (GLuint texture : textures) {
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Only level 0 is uploaded, and the default minifying filter reads mipmaps; without this line
    // the texture would be incomplete and could not be sampled properly.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  const GLuint programs[2] = {Program(gl, kVertex, kFragment), Program(gl, kVertex, kFragmentPlain)};
  const GLint tints[2] = {gl.GetUniformLocation(programs[0], "uTint"), gl.GetUniformLocation(programs[1], "uTint")};
  gl.UseProgram(programs[0]);
  // glUniform4f writes to the program in use, so glUseProgram must come first; the value stays
  // with that program across later switches.
  gl.Uniform4f(tints[0], 1, 1, 1, 1);
  gl.Enable(GL_BLEND);
  gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.Enable(GL_SCISSOR_TEST);
  gl.Scissor(0, 0, 540, 960);
  gl.Viewport(0, 0, 540, 960);
  std::vector<float> upload(4096, 0.5f);

  int step = 0; // the repetition inside a case, for calls that alternate
  auto draw = [&](int quads, int first) {
    // With an index buffer bound the last argument is a byte offset into it, 12 bytes per quad:
    // first = 64 gives 768.
    gl.DrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT,
                    reinterpret_cast<const void*>(static_cast<size_t>(first) * 6 * sizeof(unsigned short)));
  };
  // Undoes what the cases change in bindings, blending, scissor box and depth mask. vbo must be
  // bound before pointAt(0), or the attributes would go on reading the scratch buffer after the
  // orphan case. A new case that alters other state needs its reset added here.
  auto restore = [&] {
    gl.BindVertexArray(vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    pointAt(0);
    gl.UseProgram(programs[0]);
    gl.BindTexture(GL_TEXTURE_2D, textures[0]);
    gl.Enable(GL_BLEND);
    gl.Scissor(0, 0, 540, 960);
    gl.DepthMask(GL_TRUE);
  };
  // Whatever heap memory std::function needs for its captures is taken while the array is built,
  // before the first counter reading, so calling through it adds nothing to the figures.
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"glFinish alone (taken off every other case)", [] {}},
      {"draw 1 quad (6 indices), nothing changed", [&] { draw(1, step % kQuads); }},
      {"draw 1 quad after moving the vertex pointers (UiPass's pattern)",
       [&] {
         // The index offset stays at quad 0 and the vertex base moves instead: step 5 sets the
         // base to byte 320, so the same six indices fetch quad 5.
         pointAt(static_cast<size_t>(step % 1024));
         draw(1, 0);
       }},
      {"draw 1 quad after binding another texture",
       [&] {
         // Warm-up and rounds both have an even number of steps, so the last step of one picks
         // texture 1 and the first of the next picks texture 0: the binding changes on every
         // counted call. An odd kCalls would break this for the other alternating cases too.
         gl.BindTexture(GL_TEXTURE_2D, textures[step % 2]);
         draw(1, step % kQuads);
       }},
      {"draw 1 quad after another program",
       [&] {
         gl.UseProgram(programs[step % 2]);
         draw(1, step % kQuads);
       }},
      {"draw 1 quad after a new uniform value",
       [&] {
         // Consecutive steps always differ in alpha, for example 0.51 at step 10 and 0.511 at step
         // 11, so no call repeats the value already set.
         gl.Uniform4f(tints[0], 1, 1, 1, 0.5f + 0.001f * static_cast<float>(step % 100));
         draw(1, step % kQuads);
       }},
      {"draw 1 quad after a new scissor box",
       [&] {
         gl.Scissor(step % 200, 0, 300, 400);
         draw(1, step % kQuads);
       }},
      {"draw 1 quad after blending off or on",
       [&] {
         if (step % 2 == 0) {
           gl.Disable(GL_BLEND);
         } else {
           gl.Enable(GL_BLEND);
         }
         draw(1, step % kQuads);
       }},
      {"draw 1 quad after a depth mask change",
       [&] {
         gl.DepthMask(step % 2 == 0 ? GL_FALSE : GL_TRUE);
         draw(1, step % kQuads);
       }},
      {"draw 64 quads", [&] { draw(64, (step * 64) % (kQuads - 64)); }},
      {"draw 1024 quads", [&] { draw(1024, 0); }},
      {"draw 4096 quads", [&] { draw(4096, 0); }},
      {"glBufferSubData 512 bytes of a buffer no draw uses",
       [&] {
         gl.BindBuffer(GL_ARRAY_BUFFER, scratch);
         // True once in the warm-up and once at the start of each round, so the printed figure
         // includes one glBufferData in every 64 calls.
         if (step == 0) {
           gl.BufferData(GL_ARRAY_BUFFER, 65536, nullptr, GL_DYNAMIC_DRAW);
         }
         gl.BufferSubData(GL_ARRAY_BUFFER, 0, 512, upload.data());
         // Rebinding vbo leaves the attribute pointers alone; they kept vbo all along, so scratch
         // is never a source for a draw in this case.
         gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
       }},
      {"glBufferSubData 512 bytes of the buffer the draws use, then a draw",
       [&] {
         // Writes back the same first 8 quads (512 / 64 bytes) that the buffer already holds, so
         // the picture does not change.
         gl.BufferSubData(GL_ARRAY_BUFFER, 0, 512, vertices.data());
         draw(1, step % kQuads);
       }},
      {"glBufferData (orphan) + glBufferSubData 512 bytes of a buffer drawn from, then a draw",
       [&] {
         gl.BindBuffer(GL_ARRAY_BUFFER, scratch);
         // A null pointer asks for fresh storage with undefined contents, so the driver need not
         // wait for draws still reading the old one. Only quads 0 to 7 are then filled, which is
         // why this case draws quad 0 and not step % kQuads.
         gl.BufferData(GL_ARRAY_BUFFER, 65536, nullptr, GL_DYNAMIC_DRAW);
         gl.BufferSubData(GL_ARRAY_BUFFER, 0, 512, vertices.data());
         pointAt(0);
         draw(1, 0);
       }},
      {"glClear (colour and depth)", [&] { gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }},
      {"glFlush after a draw",
       [&] {
         draw(1, step % kQuads);
         gl.Flush();
       }},
      {"glFenceSync + glClientWaitSync + glDeleteSync after a draw",
       [&] {
         draw(1, step % kQuads);
         GLsync fence = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
         // The flush bit sends the fence to the GPU, without which the wait might never see it
         // signalled. The timeout is in nanoseconds, here one second.
         gl.ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
         gl.DeleteSync(fence);
       }},
      {"SDL_GL_SwapWindow after a draw",
       [&] {
         draw(1, step % kQuads);
         SDL_GL_SwapWindow(window);
       }},
  };
  constexpr int kCalls = 64, kRounds = 30;
  double finishCost = 0;
  for (const Case& c : cases) {
    for (step = 0; step < kCalls * 2; ++step) { // warm-up: shader variants, buffers, the driver's pools
      c.call();
    }
    // Drains the work queued by the warm-up, so that allocations it still causes on driver threads
    // do not land in the first round.
    gl.Finish();
    long total = 0;
    for (int round = 0; round < kRounds; ++round) {
      const long before = allocations();
      for (step = 0; step < kCalls; ++step) {
        c.call();
      }
      // Has to come before the second reading, so that work the driver put off or gave to its
      // threads is counted in the round that caused it.
      gl.Finish();
      total += allocations() - before;
    }
    const double perRound = static_cast<double>(total) / kRounds;
    // Compares addresses, which works because c is a reference into the array. The empty case must
    // stay first: finishCost is 0 until it has run.
    if (&c == &cases[0]) {
      finishCost = perRound;
      std::printf("%8.2f per glFinish  %s\n", perRound, c.name);
    } else {
      // With 12 allocations for glFinish alone and 140 for a round, this prints (140 - 12) / 64 =
      // 2.00. A result slightly below zero is possible when the baseline happened to cost more.
      std::printf("%8.2f per call    %s\n", (perRound - finishCost) / kCalls, c.name);
    }
    // Runs outside the counted span, and the next case's warm-up follows it, so the cost of
    // resetting the state is charged to no case.
    restore();
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
