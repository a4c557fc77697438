/*
 * Turns the executable's place and an optional explicit folder into one existing folder or a
 * one-line error. DataFolderCandidates only builds paths; FindDataFolder tests them in that order
 * and stops at the first hit. ExecutableFolder works out a path of the kind both take as
 * exeFolder.
 */
#include "app/DataFolder.h"

#include <system_error>

namespace millstone {

namespace {

bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  // With the error code, a missing or unreadable path counts as no folder instead of throwing.
  return std::filesystem::is_directory(path, error);
}

} // namespace

std::vector<std::filesystem::path> DataFolderCandidates(const std::filesystem::path& exeFolder,
                                                        const std::filesystem::path& installedDataFolder) {
  std::vector<std::filesystem::path> candidates{exeFolder / "resources",
                                                (exeFolder / ".." / "share" / "millstone").lexically_normal()};
  // Both sides are normalized, so for an executable in /usr/bin an installed /usr/share/millstone
  // equals the second candidate and is neither tried nor named twice.
  if (!installedDataFolder.empty() && installedDataFolder.lexically_normal() != candidates.back()) {
    candidates.push_back(installedDataFolder.lexically_normal());
  }
  return candidates;
}

DataFolderResult FindDataFolder(const std::string& given, const std::filesystem::path& exeFolder,
                                const std::filesystem::path& installedDataFolder) {
  if (!given.empty()) {
    if (IsFolder(given)) {
      return {std::filesystem::absolute(given), {}};
    }
    return {{}, "millstone: the resources folder " + given + " (from --data) is not a folder"};
  }
  std::string looked;
  for (const auto& candidate : DataFolderCandidates(exeFolder, installedDataFolder)) {
    if (IsFolder(candidate)) {
      return {candidate, {}};
    }
    looked += (looked.empty() ? "" : ", ") + candidate.string();
  }
  return {{}, "millstone: no resources folder found (looked in " + looked + "); give one with --data"};
}

std::filesystem::path ExecutableFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) {
    exe = std::filesystem::absolute(argv0 != nullptr ? argv0 : "", error);
  }
  return exe.parent_path();
}

} // namespace millstone
