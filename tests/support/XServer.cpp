/*
 * Starts Xvfb as a child process, learns its display number through a pipe, and reads window
 * pixels back through Xlib. The constructor leaves either a display name or a reason, and the
 * destructor ends the child.
 */
#include "support/XServer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace support {

XServer::XServer(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    m_reason = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // The write end stays open across exec, so Xvfb can be told its number as text.
  const std::string displayFd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  m_pid = fork();
  if (m_pid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent held this end open, the read loop below would never see end of file if Xvfb
  // quit without writing.
  close(fds[1]);
  if (m_pid < 0) {
    close(fds[0]);
    m_reason = std::string("fork: ") + std::strerror(errno);
    return;
  }
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') {
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    m_reason = "Xvfb did not start (is the xvfb package installed?)";
    return;
  }
  m_display = ":" + number;
}

XServer::~XServer() {
  // Needed because kill with a pid of -1 would signal every process it may reach. The waitpid then
  // reaps the child.
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
}

std::vector<std::uint8_t> WindowRgb(SDL_Window* window, int width, int height) {
  SDL_SysWMinfo info;
  // SDL requires the version to be filled in before the query.
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return {};
  }
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return {};
  }
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // The shifts fit masks of 0xff0000, 0xff00 and 0xff: pixel 0x336699 gives 0x33, 0x66, 0x99.
      rgb.push_back(static_cast<std::uint8_t>((p & image->red_mask) >> 16));
      rgb.push_back(static_cast<std::uint8_t>((p & image->green_mask) >> 8));
      rgb.push_back(static_cast<std::uint8_t>(p & image->blue_mask));
    }
  }
  XDestroyImage(image);
  return rgb;
}

} // namespace support
