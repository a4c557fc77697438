// WindowSettings: the window's place and size, remembered between runs in a small text file beside the
// game's store (window.ini in the same folder as prefs.db), never in the store itself, so a store copied
// between machines does not carry one screen's layout to another.
//
//   # The window of the last run (written by the game at quit)
//   x=120
//   y=64
//   width=540
//   height=960
//   maximized=0
//   fullscreen=0
//
// x and y are the window's top-left corner in desktop pixels; width and height its size when neither
// maximised nor full screen (what it returns to). Read refuses the whole file when a line is not
// `key=integer`, a key is unknown or missing, or a value is out of range (size 64..8192, position within
// +-32768, flags 0 or 1): the reason comes back in *error, and the host opens the window as on a first run.
// Lines are read like an input script's (TextLines: '#' comments, blank lines, CRLF). The file is read as a
// side file (engine/core/SideFile.h) of at most kMaxBytes: a folder, a pipe or a device there is refused with
// its reason. Write replaces the file in one step (a temporary file renamed over it).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 540; // pixels, 64..8192
  int height = 960;
  bool maximized = false;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

class WindowSettings {
public:
  static constexpr std::size_t kMaxBytes = 64 * 1024; // the file the game writes is under 100 bytes

  // window.ini beside the store file at storePath.
  static std::string PathBeside(const std::string& storePath);
  static std::optional<WindowPlacement> Read(const std::string& path, std::string* error = nullptr);
  static std::optional<WindowPlacement> Parse(const std::string& text, std::string* error = nullptr);
  static std::string Format(const WindowPlacement& placement);
  static bool Write(const std::string& path, const WindowPlacement& placement, std::string* error = nullptr);
};

} // namespace engine
