// SideFile: the one way to read a small file the game keeps beside its store or is handed on the command line
// (the crash copy, an input script or recording, the window settings, a dump for --load-save).
//
// Such a file comes from outside and may be anything: a folder, a named pipe that nobody writes (a plain
// read would wait for ever), a link to /dev/zero (a plain read would fill the memory), or a file far too
// large. Read opens the path without waiting (O_NONBLOCK, so a pipe opens at once), checks the opened file
// itself (fstat, so the check and the read see the same file) and reads it only when it is a regular file of
// at most maxBytes bytes. Otherwise nothing is read and the result says why, in words a log line can use
// after the path:
//   "does not exist"                       (Problem::Missing: the caller decides whether that is normal)
//   "is a folder"
//   "is not a regular file"                (a pipe, a device, a socket)
//   "is larger than N bytes"               (N: maxBytes; also a file that grows past it while it is read)
//   "cannot be read (<the system's error>)"
// Links are followed: the file they name is what is checked.
//
// Each reader gives its own cap, declared beside it and chosen far above any real file of that kind, so that
// only a file that is not what it claims to be is refused. Thread-safe; no state.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class SideFile {
public:
  enum class Problem { None, Missing, Folder, NotRegular, TooLarge, Unreadable };

  struct Result {
    std::string text; // the whole file when problem is None, else empty
    Problem problem = Problem::None;
    std::string reason; // empty when problem is None (see above)
    [[nodiscard]] bool Ok() const { return problem == Problem::None; }
  };

  [[nodiscard]] static Result Read(const std::string& path, std::size_t maxBytes);
};

} // namespace engine
