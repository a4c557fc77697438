// ResourceFileSystem: the one seam through which the game's resources are read.
//
// Everything the resource store loads (text assets, templates, scenes) is a whole file read by a path
// relative to the resource root, '/'-separated, extension included ("ui/MainMenu.json"). The
// desktop reads a folder with FolderFileSystem; an Android build plugs in an SDL_RWops reader behind the
// same interface (assets there are not files on disk); tests and tools may use MemoryFileSystem; the balance
// simulator's what-if data is a folder read before the shipped one (OverlayFileSystem.h).
//
// A read has three outcomes: the contents, no such file, or a file that is there and cannot be read (an
// I/O error, a permission). The last is trouble, not absence: ReadFile logs it naming the file and the
// system's reason, and notes it in the run's LoadFailures, so a start that met it ends with status 2 instead
// of playing on without the file. No exception leaves a read.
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

struct FileRead {
  enum class Outcome { Read, Missing, Failed };
  Outcome outcome = Outcome::Missing;
  std::string contents; // when Read
  std::string error;    // when Failed: the system's reason ("Input/output error")
};

class ResourceFileSystem {
public:
  virtual ~ResourceFileSystem() = default;

  // One read of the whole file.
  [[nodiscard]] virtual FileRead Read(std::string_view relativePath) const = 0;
  // Where the files come from, for log lines ("folder /opt/app/resources").
  [[nodiscard]] virtual std::string Describe() const = 0;
  // Where one file is, for log lines ("/opt/app/resources/ui/Win_Main.json").
  [[nodiscard]] virtual std::string Where(std::string_view relativePath) const { return std::string(relativePath); }
  // The file on disk, as it is, when a library may open it there and read only the parts it needs (a font);
  // nothing when it is not a plain file on disk or the read would change it (a patch).
  [[nodiscard]] virtual std::optional<std::filesystem::path> DiskPath(std::string_view /*relativePath*/) const {
    return std::nullopt;
  }

  // Read, with a failure logged and noted (above).
  [[nodiscard]] FileRead ReadReporting(std::string_view relativePath) const;
  // The whole file, or nothing when it is missing or cannot be read (logged and noted).
  [[nodiscard]] std::optional<std::string> ReadFile(std::string_view relativePath) const;
};

// Why a resource path is refused, or nothing when it is a safe relative path.
[[nodiscard]] std::optional<std::string> CheckResourcePath(std::string_view path);

// Files under a folder on disk. Only regular files (or links to them) count; anything else is missing.
class FolderFileSystem final : public ResourceFileSystem {
public:
  explicit FolderFileSystem(std::filesystem::path root) : m_root(std::move(root)) {}

  [[nodiscard]] FileRead Read(std::string_view relativePath) const override;
  [[nodiscard]] std::string Describe() const override;
  [[nodiscard]] std::string Where(std::string_view relativePath) const override;
  [[nodiscard]] std::optional<std::filesystem::path> DiskPath(std::string_view relativePath) const override;
  [[nodiscard]] const std::filesystem::path& Root() const { return m_root; }

private:
  std::filesystem::path m_root;
};

// Files held in memory, by relative path (tests, tools that generate resources). AddUnreadable stands for
// a file that is there but fails to read with the given reason.
class MemoryFileSystem final : public ResourceFileSystem {
public:
  void Add(std::string relativePath, std::string contents) { m_files[std::move(relativePath)] = std::move(contents); }
  void AddUnreadable(std::string relativePath, std::string error) {
    m_unreadable[std::move(relativePath)] = std::move(error);
  }

  [[nodiscard]] FileRead Read(std::string_view relativePath) const override;
  [[nodiscard]] std::string Describe() const override { return "memory"; }

private:
  std::map<std::string, std::string, std::less<>> m_files;
  std::map<std::string, std::string, std::less<>> m_unreadable;
};

} // namespace engine
