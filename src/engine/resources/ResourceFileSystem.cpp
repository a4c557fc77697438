/*
 * Checks resource paths and reads whole files by them, from a folder on disk or from a map in
 * memory. CheckResourcePath returns the reason for a refusal, so an empty result means the path
 * passed. The folder reader runs that check itself before joining the path to its root, while the
 * map reader looks the path up as an exact key.
 */
#include "engine/resources/ResourceFileSystem.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

std::optional<std::string> CheckResourcePath(std::string_view path) {
  if (path.empty()) {
    return "the path is empty";
  }
  // Joining an absolute path with std::filesystem's / operator discards the root on the left, so
  // these must not get through.
  if (path.front() == '/' || (path.size() >= 2 && path[1] == ':')) {
    return "absolute paths are not allowed; write it relative to the resource folder";
  }
  if (path.find('\\') != std::string_view::npos) {
    return "use '/' to separate folders, not '\\'";
  }
  if (path.find('\0') != std::string_view::npos) {
    return "the path holds a NUL character";
  }
  size_t start = 0;
  // The bound includes size() to catch a trailing slash: for "ui/" start becomes 3, the size, and
  // the empty last segment is refused.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view segment =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment == "..") {
      return "'..' segments may not leave the resource folder";
    }
    if (segment.empty() || segment == ".") {
      return "empty or '.' segments are not allowed";
    }
    if (slash == std::string_view::npos) {
      break;
    }
    start = slash + 1;
  }
  return std::nullopt;
}

std::optional<std::string> FolderFileSystem::ReadFile(std::string_view relativePath) const {
  if (CheckResourcePath(relativePath)) {
    return std::nullopt;
  }
  const std::filesystem::path full = m_root / std::filesystem::path(relativePath);
  std::error_code error;
  // The error_code overload does not throw; a folder or a missing file is a quiet miss.
  if (!std::filesystem::is_regular_file(full, error)) {
    return std::nullopt;
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    Log::Error("Cannot open " + full.string() + " although it exists; check its permissions");
    return std::nullopt;
  }
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Log::Error("Reading " + full.string() + " failed part way; the file is ignored");
    return std::nullopt;
  }
  return contents;
}

std::string FolderFileSystem::Describe() const { return "folder " + m_root.string(); }

std::optional<std::string> MemoryFileSystem::ReadFile(std::string_view relativePath) const {
  auto it = m_files.find(relativePath);
  if (it == m_files.end()) {
    return std::nullopt;
  }
  return it->second;
}

} // namespace engine
