// InputRecorder: writes what a player does in a run as an input script (InputScript.h), so that the
// session can be played again headless (`--record FILE`, then `--script FILE --fixed-dt D`).
//
// The runtime hands it every input it delivers, with the script clock of the frame that delivers it:
// pointer presses, moves and releases (from the host, and those an input script or the simulator's bot
// made: a tap on an element is written as the press and release where it landed), the app events focus
// lost and gained, pause, resume and back, and at the end the quit. The covering advert's focus and
// pause are not written: the ad network of the replay makes them again. Lines are written in the order
// they came, which is the order the replay runs them in; only the primary pointer (id 0) is written.
// Header lines (comments) go first; the app writes there what a replay must check and set up.
// Owned by whoever makes it (the app); the runtime only borrows it and must not outlive it.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "engine/platform/InputScript.h"

namespace engine {

class InputRecorder {
public:
  // Opens (truncates) the file; Ok() says whether it could.
  explicit InputRecorder(const std::string& path);

  [[nodiscard]] bool Ok() const { return m_ok; }
  [[nodiscard]] const std::string& Path() const { return m_path; }
  // A header line: "# " + text (text without line feeds).
  void Comment(std::string_view text);
  void Record(const ScriptCommand& command);
  // Writes what is buffered; the runtime calls it at quit.
  void Flush();

private:
  std::string m_path;
  std::ofstream m_file;
  bool m_ok = false;
};

} // namespace engine
