// ResourceFileSystem: the one seam through which the game's resources are read.
//
// Everything the resource store loads (text assets, templates, scenes) is a whole file read by a path
// relative to the resource root, '/'-separated, extension included ("ui/MainMenu.json"). The
// desktop reads a folder with FolderFileSystem; an Android build plugs in an SDL_RWops reader behind the
// same interface (assets there are not files on disk); tests and tools may use MemoryFileSystem.
//
// Paths come from data, so they are checked before they reach a file system: CheckResourcePath refuses
// absolute paths, '\' separators, empty, "." and ".." segments, so nothing can leave the root. The store
// checks and logs; the implementations refuse unchecked paths again, quietly, as a second line.
// Reading is synchronous and main-thread only.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ResourceFileSystem {
public:
  virtual ~ResourceFileSystem() = default;

  // The whole file, or nothing when there is no such file (or it cannot be read; that is logged).
  [[nodiscard]] virtual std::optional<std::string> ReadFile(std::string_view relativePath) const = 0;
  // Where the files come from, for log lines ("folder /opt/app/resources").
  [[nodiscard]] virtual std::string Describe() const = 0;
};

// Why a resource path is refused, or nothing when it is a safe relative path.
[[nodiscard]] std::optional<std::string> CheckResourcePath(std::string_view path);

// Files under a folder on disk, read with std::ifstream.
class FolderFileSystem final : public ResourceFileSystem {
public:
  explicit FolderFileSystem(std::filesystem::path root) : m_root(std::move(root)) {}

  [[nodiscard]] std::optional<std::string> ReadFile(std::string_view relativePath) const override;
  [[nodiscard]] std::string Describe() const override;
  [[nodiscard]] const std::filesystem::path& Root() const { return m_root; }

private:
  std::filesystem::path m_root;
};

// Files held in memory, by relative path (tests, tools that generate resources).
class MemoryFileSystem final : public ResourceFileSystem {
public:
  void Add(std::string relativePath, std::string contents) { m_files[std::move(relativePath)] = std::move(contents); }

  [[nodiscard]] std::optional<std::string> ReadFile(std::string_view relativePath) const override;
  [[nodiscard]] std::string Describe() const override { return "memory"; }

private:
  std::map<std::string, std::string, std::less<>> m_files;
};

} // namespace engine
