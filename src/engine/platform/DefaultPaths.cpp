/*
 * Builds default paths from what SDL and the environment report, each with its own answer when
 * that source gives nothing.
 */
#include "engine/platform/DefaultPaths.h"

#include <cstdlib>
#include <filesystem>

#include <SDL.h>

namespace engine {

std::string DefaultPaths::SaveFile(const std::string& organization, const std::string& application,
                                   const std::string& fallbackFile) {
  char* folder = SDL_GetPrefPath(organization.c_str(), application.c_str());
  if (folder == nullptr) {
    return fallbackFile;
  }
  // SDL ends the folder with a separator, so the file name is appended directly.
  std::string path = std::string(folder) + "prefs.db";
  SDL_free(folder);
  return path;
}

std::string DefaultPaths::ResourcesDir() {
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path beside = std::filesystem::path(base) / "resources";
    SDL_free(base);
    // With an error code, a folder that cannot be examined leads to the fallback instead of an
    // exception.
    std::error_code error;
    if (std::filesystem::is_directory(beside, error)) {
      return beside.string();
    }
  }
  return MILLSTONE_SOURCE_RESOURCES_DIR;
}

std::string DefaultPaths::CacheDir(const std::string& organization, const std::string& application,
                                   const std::string& what) {
  std::filesystem::path folder;
  // A relative XDG_CACHE_HOME such as "cache" counts as unset, and HOME is tried next.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
    folder = cache;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    folder = std::filesystem::path(home) / ".cache";
  } else {
    return {};
  }
  return (folder / organization / application / what).string();
}

} // namespace engine
