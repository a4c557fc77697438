// GlApi: the OpenGL entry points the renderer uses, fetched once through the host's loader
// (SDL_GL_GetProcAddress) after a context is current. Private to the render module.
//
// The set is the common ground of OpenGL 3.3 core and OpenGL ES 3.0, so one renderer serves both.
// Load() reports every missing entry point by name and returns false; the renderer then refuses to
// start and the host falls back to the null renderer. Functions are members without the "gl" prefix
// (api.DrawElements) so they never clash with the system headers' declarations. OpenGL 1.x functions
// have no pointer typedefs in glext.h; their types come from gl.h's declarations (decltype links nothing).
#pragma once

#include <SDL_opengl.h>

#include <string>

#include "engine/render/Texture.h"

namespace engine::gl {

using Loader = void* (*)(const char* name);

#define MILLSTONE_GL_FUNCTIONS(X)                                                                                      \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                             \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                                                               \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                                   \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                                         \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                                       \
  X(decltype(&::glBindTexture), BindTexture)                                                                           \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                                         \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                                     \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                                         \
  X(PFNGLBUFFERDATAPROC, BufferData)                                                                                   \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                                             \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                                           \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                                                           \
  X(decltype(&::glClear), Clear)                                                                                       \
  X(decltype(&::glClearColor), ClearColor)                                                                             \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                             \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                             \
  X(PFNGLCREATESHADERPROC, CreateShader)                                                                               \
  X(decltype(&::glCullFace), CullFace)                                                                                 \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                             \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                                   \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                             \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                                 \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                                                               \
  X(PFNGLDELETESYNCPROC, DeleteSync)                                                                                   \
  X(decltype(&::glDeleteTextures), DeleteTextures)                                                                     \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                                   \
  X(decltype(&::glDepthFunc), DepthFunc)                                                                               \
  X(decltype(&::glDepthMask), DepthMask)                                                                               \
  X(decltype(&::glDisable), Disable)                                                                                   \
  X(decltype(&::glDrawArrays), DrawArrays)                                                                             \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)                                                                 \
  X(decltype(&::glDrawElements), DrawElements)                                                                         \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                                             \
  X(decltype(&::glEnable), Enable)                                                                                     \
  X(PFNGLFENCESYNCPROC, FenceSync)                                                                                     \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                                         \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                                         \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                               \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                                   \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                                         \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                                       \
  X(decltype(&::glGenTextures), GenTextures)                                                                           \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                                         \
  X(decltype(&::glGetError), GetError)                                                                                 \
  X(decltype(&::glGetIntegerv), GetIntegerv)                                                                           \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                                     \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                               \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                       \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                                 \
  X(decltype(&::glGetString), GetString)                                                                               \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                                   \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                                 \
  X(decltype(&::glPixelStorei), PixelStorei)                                                                           \
  X(decltype(&::glReadPixels), ReadPixels)                                                                             \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                                 \
  X(decltype(&::glScissor), Scissor)                                                                                   \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                               \
  X(decltype(&::glTexImage2D), TexImage2D)                                                                             \
  X(decltype(&::glTexParameteri), TexParameteri)                                                                       \
  X(decltype(&::glTexSubImage2D), TexSubImage2D)                                                                       \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                                     \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                                     \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                                     \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                                     \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                                     \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                                       \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                                   \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                                                 \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                                 \
  X(decltype(&::glViewport), Viewport)

struct Api {
#define MILLSTONE_GL_MEMBER(type, name) type name = nullptr;
  MILLSTONE_GL_FUNCTIONS(MILLSTONE_GL_MEMBER)
#undef MILLSTONE_GL_MEMBER

  bool es = false; // an OpenGL ES context (shaders take the ES version line)

  // Program binaries (OpenGL 4.1, ES 3.0, ARB_get_program_binary): null when the driver offers no binary
  // format, and then shader programs are always built from source.
  PFNGLGETPROGRAMBINARYPROC GetProgramBinary = nullptr;
  PFNGLPROGRAMBINARYPROC ProgramBinary = nullptr;
  PFNGLPROGRAMPARAMETERIPROC ProgramParameteri = nullptr;
  std::string driverIdentity;  // vendor, renderer, version and shading language version, as the driver says
  std::string programCacheDir; // where built programs are kept between runs (GlShaders.h); empty: nowhere

  // Fetches every entry point; false (each missing one logged) when any is missing.
  bool Load(Loader loader);
  // Logs GL errors raised since the last check, once per distinct place; true when there were none.
  bool CheckErrors(const char* where);
};

// Creates a texture holding RGBA8 pixels with the given filter and wrap modes; the texture stays bound.
GLuint UploadRgbaTexture(Api& api, const ImageData& pixels, GLint filter, GLint wrap, const char* where);

} // namespace engine::gl
