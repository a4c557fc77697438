// UniqueFd: a POSIX file descriptor closed when it goes, for the few places that read files with open/read
// (a stream's buffer throws or hides the system's error; these readers must name it).
#pragma once

#include <unistd.h>

namespace engine {

class UniqueFd {
public:
  explicit UniqueFd(int fd) : m_fd(fd) {}
  ~UniqueFd() {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  // The descriptor, or a negative value when the open failed.
  [[nodiscard]] int Get() const { return m_fd; }

private:
  int m_fd;
};

} // namespace engine
