/*
 * Fills a table of GL function pointers and builds two helpers on it, one for errors and one for
 * textures. Load has to succeed, with a context current, before the rest is used, since the
 * pointers start out null. It also records the driver's identity and whether the context is OpenGL
 * ES.
 */
#include "engine/render/gl/GlApi.h"

#include <cstdio>
#include <set>

#include "engine/core/Log.h"

namespace engine::gl {

bool Api::Load(Loader loader) {
  // Gaps are collected rather than ending the search, so one log line names them all. The list
  // expands to one block per function, where #name makes the string: DrawArrays is looked up as
  // glDrawArrays.
  std::string missing;
#define MILLSTONE_GL_LOAD(type, name)                                                                                  \
  name = reinterpret_cast<type>(loader("gl" #name));                                                                   \
  if (name == nullptr) {                                                                                               \
    missing += " gl" #name;                                                                                            \
  }
  MILLSTONE_GL_FUNCTIONS(MILLSTONE_GL_LOAD)
#undef MILLSTONE_GL_LOAD
  if (!missing.empty()) {
    Log::Error("The GL driver lacks functions the renderer needs:" + missing + "; nothing will be drawn");
    return false;
  }
  const auto* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
  es = version != nullptr && std::string(version).find("OpenGL ES") != std::string::npos;
  for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
    const auto* text = reinterpret_cast<const char*>(GetString(name));
    driverIdentity += text != nullptr ? text : "?";
    driverIdentity += '\n';
  }
  // Stays 0 if the driver does not know the query, and the three functions are then not looked up.
  GLint binaryFormats = 0;
  GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &binaryFormats);
  GetError(); // a driver without the query says so with an error; that is an answer, not a fault
  if (binaryFormats > 0) {
    GetProgramBinary = reinterpret_cast<PFNGLGETPROGRAMBINARYPROC>(loader("glGetProgramBinary"));
    ProgramBinary = reinterpret_cast<PFNGLPROGRAMBINARYPROC>(loader("glProgramBinary"));
    ProgramParameteri = reinterpret_cast<PFNGLPROGRAMPARAMETERIPROC>(loader("glProgramParameteri"));
  }
  if (GetProgramBinary == nullptr || ProgramBinary == nullptr || ProgramParameteri == nullptr) {
    // All or none, so a test of one pointer answers for all three.
    GetProgramBinary = nullptr;
    ProgramBinary = nullptr;
    ProgramParameteri = nullptr;
  }
  return true;
}

bool Api::CheckErrors(const char* where) {
  thread_local std::set<std::string> reported; // each error once per thread
  bool clean = true;
  // GL can hold several error flags, so they are read until none is left. The limit ends the loop
  // if the driver keeps reporting errors.
  for (int i = 0; i < 8; ++i) {
    const GLenum error = GetError();
    if (error == GL_NO_ERROR) {
      break;
    }
    clean = false;
    // Error 0x0500 in "frame cache set-up" gives the key "frame cache set-up/1280". A repeat is
    // not logged but still makes the result false.
    const std::string key = std::string(where) + "/" + std::to_string(error);
    if (reported.insert(key).second) {
      Log::Error("GL error 0x" +
                 [&] {
                   char hex[16];
                   std::snprintf(hex, sizeof(hex), "%04X", error);
                   return std::string(hex);
                 }() +
                 " in " + where + " (reported once)");
    }
  }
  return clean;
}

// The caller owns the returned texture and has to delete it; the id comes back even if an error
// was logged. GL copies the pixels during the upload, so the image need not outlive the call.
GLuint UploadRgbaTexture(Api& api, const ImageData& pixels, GLint filter, GLint wrap, const char* where) {
  GLuint id = 0;
  api.GenTextures(1, &id);
  api.BindTexture(GL_TEXTURE_2D, id);
  // Only level 0 is uploaded, so a filter that uses mipmaps would leave the texture incomplete.
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.pixels.data());
  api.CheckErrors(where);
  return id;
}

} // namespace engine::gl
