#include "engine/render/gl/GlApi.h"

#include <cstdio>
#include <set>

#include "engine/core/Log.h"

namespace engine::gl {

bool Api::Load(Loader loader) {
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
  return true;
}

bool Api::CheckErrors(const char* where) {
  static std::set<std::string> reported;
  bool clean = true;
  for (int i = 0; i < 8; ++i) {
    const GLenum error = GetError();
    if (error == GL_NO_ERROR) {
      break;
    }
    clean = false;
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

} // namespace engine::gl
