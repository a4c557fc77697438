// XServer: a private X server in memory (Xvfb) for a test that needs a window on a display.
//
//   support::XServer x(540, 960);
//   if (!x.Ok()) GTEST_SKIP() << x.Reason();
//   setenv("DISPLAY", x.Display().c_str(), 1);
//
// Xvfb picks a free display number and writes it to a pipe once it accepts clients (-displayfd): the test
// waits for that line, never for the clock. The server is stopped when the object goes.
// WindowRgb() reads what an SDL window on an X server shows.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace support {

class XServer {
public:
  XServer(int width, int height);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  [[nodiscard]] bool Ok() const { return !m_display.empty(); }
  [[nodiscard]] const std::string& Display() const { return m_display; } // ":N"
  [[nodiscard]] const std::string& Reason() const { return m_reason; }   // why it did not start

private:
  pid_t m_pid = -1;
  std::string m_display;
  std::string m_reason;
};

// The pixels an SDL window on X11 shows now, top row first, three bytes each; empty when it is no X11
// window or cannot be read.
std::vector<std::uint8_t> WindowRgb(SDL_Window* window, int width, int height);

} // namespace support
