/*
 * Reads whole resource files from a folder or from memory and turns every result into a FileRead.
 * ReadFile goes through ReadReporting, which calls the virtual Read and is the one place here
 * where a failure is logged and noted; calling Read directly reports nothing. CheckResourcePath
 * runs before FolderFileSystem touches the disk in Read or DiskPath, while Where only joins names
 * for messages.
 */
#include "engine/resources/ResourceFileSystem.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/UniqueFd.h"
#include "engine/resources/LoadFailures.h"

namespace engine {

std::optional<std::string> CheckResourcePath(std::string_view path) {
  if (path.empty()) {
    return "the path is empty";
  }
  // The second test catches drive prefixes such as "C:/data", and with them any path whose second
  // character is ':'.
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
  // The bound is <= so that a trailing slash is seen: for "ui/" the slash is at 2, start becomes
  // 3, equal to the size, and the last segment is empty and refused. With < that path would pass.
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

// Missing is passed back silently, because a caller may go on to try another name, as
// ResourceStore::ReadFirst does.
FileRead ResourceFileSystem::ReadReporting(std::string_view relativePath) const {
  FileRead read = Read(relativePath);
  if (read.outcome == FileRead::Outcome::Failed) {
    const std::string line = Where(relativePath) + " cannot be read: " + read.error;
    Log::Error(line);
    LoadFailures::Note(line);
  }
  return read;
}

std::optional<std::string> ResourceFileSystem::ReadFile(std::string_view relativePath) const {
  FileRead read = ReadReporting(relativePath);
  if (read.outcome != FileRead::Outcome::Read) {
    return std::nullopt;
  }
  return std::move(read.contents);
}

namespace {

FileRead Failed(int error) { return {FileRead::Outcome::Failed, {}, std::strerror(error)}; }

} // namespace

FileRead FolderFileSystem::Read(std::string_view relativePath) const {
  // A returned value is a reason to refuse; the default FileRead then reports Missing. The check
  // has to come before the join below, since joining an absolute path would drop m_root
  // altogether.
  if (CheckResourcePath(relativePath)) {
    return {};
  }
  const std::filesystem::path full = m_root / std::filesystem::path(relativePath);
  std::error_code error;
  // The error_code overload reports trouble as false instead of throwing. Testing before the open
  // also matters for a FIFO, where opening for reading could block.
  if (!std::filesystem::is_regular_file(full, error)) {
    return {}; // no such file, or a folder, a device, a FIFO: none is a resource
  }
  // POSIX reads, not a stream: a stream's buffer throws on an I/O error, and its reason would be lost.
  const UniqueFd file(::open(full.c_str(), O_RDONLY | O_CLOEXEC));
  // errno is used at once, before another call can overwrite it.
  if (file.Get() < 0) {
    return Failed(errno);
  }
  FileRead read{FileRead::Outcome::Read, {}, {}};
  // Room for the whole file at once: the contents are often kept (a font), and grown by doubling they would keep
  // up to twice their size.
  if (struct stat info{}; ::fstat(file.Get(), &info) == 0 && info.st_size > 0) {
    // The size is only a hint: the loop below reads until the end, so a file that grows or reports
    // size 0 is still read whole.
    read.contents.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[64 * 1024];
  while (true) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    // A signal interrupted the read before any data came; that is no failure, so the same read is
    // tried again.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      // Chunks already gathered are dropped, so a caller never gets part of a file as its
      // contents.
      return Failed(errno);
    }
    if (got == 0) {
      return read;
    }
    read.contents.append(buffer, static_cast<size_t>(got));
  }
}

std::string FolderFileSystem::Describe() const { return "folder " + m_root.string(); }

std::string FolderFileSystem::Where(std::string_view relativePath) const {
  return (m_root / std::filesystem::path(relativePath)).string();
}

std::optional<std::filesystem::path> FolderFileSystem::DiskPath(std::string_view relativePath) const {
  if (CheckResourcePath(relativePath)) {
    return std::nullopt;
  }
  std::filesystem::path full = m_root / std::filesystem::path(relativePath);
  std::error_code error;
  if (!std::filesystem::is_regular_file(full, error)) {
    return std::nullopt;
  }
  return full;
}

FileRead MemoryFileSystem::Read(std::string_view relativePath) const {
  // Checked first, so a path given to both Add and AddUnreadable fails to read.
  if (auto failing = m_unreadable.find(relativePath); failing != m_unreadable.end()) {
    return {FileRead::Outcome::Failed, {}, failing->second};
  }
  auto it = m_files.find(relativePath);
  if (it == m_files.end()) {
    return {};
  }
  return {FileRead::Outcome::Read, it->second, {}};
}

} // namespace engine
