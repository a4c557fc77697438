// GlCallCounter: a library preloaded into a GL program (LD_PRELOAD) that counts what each frame asks of the
// driver: draw calls, indices and vertices submitted (instances counted), bytes uploaded to buffers and
// textures, program binds and fixed-function state calls. The renderer fetches its entry points through
// SDL_GL_GetProcAddress, so that is what is wrapped: the counted functions are handed out as counting
// wrappers, the others as they are. A frame ends at the renderer's one glFenceSync per frame that draws; a
// frame that draws nothing calls nothing, so a still scene reports no frames.
//
//   LD_PRELOAD=.../libbench_gl_call_counter.so GLCOUNT_SKIP=120 millstone ...
// At exit it prints one line to stderr: the means per frame over the frames after the first GLCOUNT_SKIP
// (default 60), "gl per frame: ... over N frames".
#include <SDL_opengl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Counts {
  double draws = 0, indices = 0, uploadBytes = 0, uploads = 0, programs = 0, states = 0, uniforms = 0;
};

Counts g_total;    // frames past the skip
long g_frames = 0; // frames ended
long g_skip = 60;  // frames not counted
Counts g_ignored;  // where the skipped frames' calls go
Counts* g_now = &g_ignored;

void EndFrame() {
  ++g_frames;
  g_now = g_frames >= g_skip ? &g_total : &g_ignored;
}

long TexelBytes(GLenum format, GLenum type) {
  const long channels = format == GL_RED ? 1 : format == GL_RG ? 2 : format == GL_RGB ? 3 : 4;
  const long size = type == GL_FLOAT ? 4 : type == GL_HALF_FLOAT ? 2 : 1;
  return channels * size;
}

// The real entry points, by name.
template <typename F> F Real(const char* name) {
  using Get = void* (*)(const char*);
  static const auto get = reinterpret_cast<Get>(dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress"));
  return reinterpret_cast<F>(get(name));
}

#define REAL(type, name) static const auto real = Real<type>(name);

void APIENTRY DrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset) {
  REAL(void(APIENTRY*)(GLenum, GLsizei, GLenum, const void*), "glDrawElements");
  ++g_now->draws;
  g_now->indices += count;
  real(mode, count, type, offset);
}

void APIENTRY DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances) {
  REAL(PFNGLDRAWELEMENTSINSTANCEDPROC, "glDrawElementsInstanced");
  ++g_now->draws;
  g_now->indices += static_cast<double>(count) * instances;
  real(mode, count, type, offset, instances);
}

void APIENTRY DrawArrays(GLenum mode, GLint first, GLsizei count) {
  REAL(void(APIENTRY*)(GLenum, GLint, GLsizei), "glDrawArrays");
  ++g_now->draws;
  g_now->indices += count;
  real(mode, first, count);
}

void APIENTRY DrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
  REAL(PFNGLDRAWARRAYSINSTANCEDPROC, "glDrawArraysInstanced");
  ++g_now->draws;
  g_now->indices += static_cast<double>(count) * instances;
  real(mode, first, count, instances);
}

void APIENTRY BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  REAL(PFNGLBUFFERDATAPROC, "glBufferData");
  if (data != nullptr) {
    ++g_now->uploads;
    g_now->uploadBytes += static_cast<double>(size);
  }
  real(target, size, data, usage);
}

void APIENTRY BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  REAL(PFNGLBUFFERSUBDATAPROC, "glBufferSubData");
  ++g_now->uploads;
  g_now->uploadBytes += static_cast<double>(size);
  real(target, offset, size, data);
}

void APIENTRY TexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format,
                         GLenum type, const void* pixels) {
  REAL(void(APIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*), "glTexImage2D");
  if (pixels != nullptr) {
    ++g_now->uploads;
    g_now->uploadBytes += static_cast<double>(w) * h * TexelBytes(format, type);
  }
  real(target, level, internal, w, h, border, format, type, pixels);
}

void APIENTRY TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                            GLenum type, const void* pixels) {
  REAL(void(APIENTRY*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*), "glTexSubImage2D");
  ++g_now->uploads;
  g_now->uploadBytes += static_cast<double>(w) * h * TexelBytes(format, type);
  real(target, level, x, y, w, h, format, type, pixels);
}

void APIENTRY UseProgram(GLuint program) {
  REAL(PFNGLUSEPROGRAMPROC, "glUseProgram");
  ++g_now->programs;
  real(program);
}

void APIENTRY Enable(GLenum cap) {
  REAL(void(APIENTRY*)(GLenum), "glEnable");
  ++g_now->states;
  real(cap);
}

void APIENTRY Disable(GLenum cap) {
  REAL(void(APIENTRY*)(GLenum), "glDisable");
  ++g_now->states;
  real(cap);
}

void APIENTRY DepthMask(GLboolean flag) {
  REAL(void(APIENTRY*)(GLboolean), "glDepthMask");
  ++g_now->states;
  real(flag);
}

void APIENTRY BlendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d) {
  REAL(PFNGLBLENDFUNCSEPARATEPROC, "glBlendFuncSeparate");
  ++g_now->states;
  real(a, b, c, d);
}

void APIENTRY UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
  REAL(PFNGLUNIFORMMATRIX4FVPROC, "glUniformMatrix4fv");
  ++g_now->uniforms;
  real(location, count, transpose, value);
}

void APIENTRY Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z) {
  REAL(PFNGLUNIFORM3FPROC, "glUniform3f");
  ++g_now->uniforms;
  real(location, x, y, z);
}

GLsync APIENTRY FenceSync(GLenum condition, GLbitfield flags) {
  REAL(PFNGLFENCESYNCPROC, "glFenceSync");
  EndFrame();
  return real(condition, flags);
}

struct Wrapped {
  const char* name;
  void* function;
};

const Wrapped kWrapped[] = {
    {"glDrawElements", reinterpret_cast<void*>(&DrawElements)},
    {"glDrawElementsInstanced", reinterpret_cast<void*>(&DrawElementsInstanced)},
    {"glDrawArrays", reinterpret_cast<void*>(&DrawArrays)},
    {"glDrawArraysInstanced", reinterpret_cast<void*>(&DrawArraysInstanced)},
    {"glBufferData", reinterpret_cast<void*>(&BufferData)},
    {"glBufferSubData", reinterpret_cast<void*>(&BufferSubData)},
    {"glTexImage2D", reinterpret_cast<void*>(&TexImage2D)},
    {"glTexSubImage2D", reinterpret_cast<void*>(&TexSubImage2D)},
    {"glUseProgram", reinterpret_cast<void*>(&UseProgram)},
    {"glEnable", reinterpret_cast<void*>(&Enable)},
    {"glDisable", reinterpret_cast<void*>(&Disable)},
    {"glDepthMask", reinterpret_cast<void*>(&DepthMask)},
    {"glBlendFuncSeparate", reinterpret_cast<void*>(&BlendFuncSeparate)},
    {"glUniformMatrix4fv", reinterpret_cast<void*>(&UniformMatrix4fv)},
    {"glUniform3f", reinterpret_cast<void*>(&Uniform3f)},
    {"glFenceSync", reinterpret_cast<void*>(&FenceSync)},
};

struct Report {
  Report() {
    if (const char* skip = std::getenv("GLCOUNT_SKIP")) {
      g_skip = std::atol(skip);
    }
  }
  ~Report() {
    const long frames = g_frames - g_skip;
    if (frames <= 0) {
      std::fprintf(stderr, "gl per frame: no frame drew past the first %ld (a still scene calls nothing)\n", g_skip);
      return;
    }
    const double n = static_cast<double>(frames);
    std::fprintf(stderr,
                 "gl per frame: %.1f draws, %.0f indices, %.0f bytes uploaded in %.1f uploads, %.1f program binds, "
                 "%.1f state calls, %.1f uniform calls over %ld frames\n",
                 g_total.draws / n, g_total.indices / n, g_total.uploadBytes / n, g_total.uploads / n,
                 g_total.programs / n, g_total.states / n, g_total.uniforms / n, frames);
  }
} g_report;

} // namespace

extern "C" __attribute__((visibility("default"))) void* SDL_GL_GetProcAddress(const char* name) {
  for (const Wrapped& wrapped : kWrapped) {
    if (std::strcmp(name, wrapped.name) == 0) {
      return wrapped.function;
    }
  }
  return Real<void*>(name);
}
