#include "engine/platform/DefaultPaths.h"

#include <filesystem>

#include <SDL.h>

namespace engine {

std::string DefaultPaths::SaveFile(const std::string& organization, const std::string& application,
                                   const std::string& fallbackFile) {
  char* folder = SDL_GetPrefPath(organization.c_str(), application.c_str());
  if (folder == nullptr) {
    return fallbackFile;
  }
  std::string path = std::string(folder) + "prefs.db";
  SDL_free(folder);
  return path;
}

std::string DefaultPaths::ResourcesDir() {
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path beside = std::filesystem::path(base) / "resources";
    SDL_free(base);
    std::error_code error;
    if (std::filesystem::is_directory(beside, error)) {
      return beside.string();
    }
  }
  return MILLSTONE_SOURCE_RESOURCES_DIR;
}

} // namespace engine
