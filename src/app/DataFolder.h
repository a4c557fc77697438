// DataFolder: where the game's resources are, looked for in this order: the folder given with --data; the
// folder "resources" beside the executable (a build, which copies them there); the installed data folder
// share/millstone under the executable's prefix (<exe folder>/../share/millstone, so an unpacked package
// works from anywhere); and share/millstone under the install prefix the build was configured with.
// The first candidate that is a folder wins; a --data that is not a folder is an error on its own, the
// other places are not tried. When nothing is found the error is one line naming every place looked in.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace millstone {

struct DataFolderResult {
  std::filesystem::path folder; // empty when none was found
  std::string error;            // one line for the player when folder is empty
};

// The places looked in, in order, for an executable in exeFolder (no --data).
std::vector<std::filesystem::path> DataFolderCandidates(const std::filesystem::path& exeFolder,
                                                        const std::filesystem::path& installedDataFolder);
// given: the --data argument, empty when not given.
DataFolderResult FindDataFolder(const std::string& given, const std::filesystem::path& exeFolder,
                                const std::filesystem::path& installedDataFolder);
// The folder of the running executable (from /proc/self/exe, else argv0).
std::filesystem::path ExecutableFolder(const char* argv0);

} // namespace millstone
