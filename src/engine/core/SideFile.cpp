/*
 * Loads a whole file into one string under a byte cap. Read opens the path once; the type check,
 * size check and read loop all use that descriptor, which UniqueFd closes on every return.
 */
#include "engine/core/SideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/core/UniqueFd.h"

namespace engine {

namespace {

std::string SystemError(int error) { return std::system_category().message(error); }

} // namespace

SideFile::Result SideFile::Read(const std::string& path, std::size_t maxBytes) {
  Result result;
  // Clears the text because a read can fail after earlier chunks were appended.
  auto fail = [&result](Problem problem, std::string reason) {
    result.text.clear();
    result.problem = problem;
    result.reason = std::move(reason);
    return result;
  };
  // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer; on a regular file it changes nothing.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) {
    // Copied at once, since building the message may change errno.
    const int error = errno;
    return error == ENOENT ? fail(Problem::Missing, "does not exist")
                           : fail(Problem::Unreadable, "cannot be read (" + SystemError(error) + ")");
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    return fail(Problem::Unreadable, "cannot be read (" + SystemError(errno) + ")");
  }
  const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
  if (S_ISDIR(info.st_mode)) {
    return fail(Problem::Folder, "is a folder");
  }
  if (!S_ISREG(info.st_mode)) {
    return fail(Problem::NotRegular, "is not a regular file");
  }
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    return fail(Problem::TooLarge, tooLarge);
  }
  // This size only sets the first allocation; the loop reads to end of file.
  result.text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    // A signal came before any byte was read, so retrying loses nothing.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return fail(Problem::Unreadable, "cannot be read (" + SystemError(errno) + ")");
    }
    if (got == 0) {
      return result;
    }
    // Checked before appending: with maxBytes 100 and 90 held, 10 more bytes fit and 11 fail.
    if (result.text.size() + static_cast<std::size_t>(got) > maxBytes) {
      return fail(Problem::TooLarge, tooLarge); // it grew while it was read
    }
    result.text.append(buffer, static_cast<std::size_t>(got));
  }
}

} // namespace engine
