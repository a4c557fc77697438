// DefaultPaths: where the game keeps its preferences and finds its resources when the command line
// does not say. Preferences go to the per-user data folder SDL reports ($XDG_DATA_HOME/Millstone/
// MillstoneMine/ on Linux); resources are the folder "resources" beside the executable, which the build
// fills, falling back to the source tree's copy for runs from a build folder.
#pragma once

#include <string>

namespace engine {

class DefaultPaths {
public:
  static std::string SaveFile();
  static std::string ResourcesDir();
};

} // namespace engine
