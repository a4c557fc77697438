// DefaultPaths: where the game keeps its preferences and finds its resources when the command line
// does not say. Preferences go to the per-user data folder SDL reports for the organization and
// application names the app gives (HostOptions; on Linux $XDG_DATA_HOME/<organization>/<application>/,
// created if missing); resources are the folder "resources" beside the executable, which the build
// fills, falling back to the source tree's copy for runs from a build folder. Caches go to the per-user cache
// folder.
#pragma once

#include <string>

namespace engine {

class DefaultPaths {
public:
  // "prefs.db" in the per-user data folder; fallbackFile when SDL cannot give that folder.
  static std::string SaveFile(const std::string& organization, const std::string& application,
                              const std::string& fallbackFile);
  static std::string ResourcesDir();
  // The per-user cache folder for what a run may rebuild when it is gone (the renderer's shader programs):
  // $XDG_CACHE_HOME/<organization>/<application>/<what> (else ~/.cache/...); empty when neither is set.
  // Not created here.
  static std::string CacheDir(const std::string& organization, const std::string& application, const std::string& what);
};

} // namespace engine
