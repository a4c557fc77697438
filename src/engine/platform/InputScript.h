// InputScript: the text form of a scripted session, for tests, tools and reproducing bugs.
//
// One command per line: `<game-seconds> <command> [args]`; `#` starts a comment, blank lines are skipped.
// The seconds are game time plus the time adverts covered the game (the game's time stands still behind
// one, Runtime.h), so a script can tap the test advert: `tap Advert Close` closes it before its end.
// Commands: tap WINDOW PATH, tap-at X Y, down X Y, move X Y, up X Y, drag X0 Y0 X1 Y1 SECONDS,
// focus-lost, focus-gained, pause, resume, back, screenshot PATH, open WINDOW, quit. `open WINDOW` asks the
// game to open the window of that class name (Runtime::SetWindowOpener), for tests and screenshots. Coordinates are
// pixels of the 540x960 reference screen, origin top left. `tap WINDOW PATH` presses and releases at the centre of the
// element at child PATH of the open window WINDOW; when no window of that name is open, WINDOW may name a root object
// of the scene and PATH the control under it (`tap Map_1 Underground/FactoryUI/Unlock/Button`, a control on a
// world-space canvas): the tap lands where the main camera shows the control's centre, and only when that is on screen
// and nothing drawn above covers it (the game's locator decides; engine/ui/ElementLocator.h). An element not found or
// not reachable is logged as "no element" and the tap is skipped. Parse checks every line up front: a bad script is
// refused whole, with the line number and what was wrong, before the game starts.
// FormatScriptCommand writes one command back as its line, so a recorded session (InputRecorder.h) reads
// back as the same commands: times and numbers are written with enough digits to come back bit for bit.
// A script is read as a side file (engine/core/SideFile.h) of at most kMaxInputScriptBytes; words from it
// reach the log only through Log::Excerpt, so a hostile line cannot flood the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScriptCommand {
  enum class Kind {
    Tap,
    TapAt,
    Down,
    Move,
    Up,
    Drag,
    FocusLost,
    FocusGained,
    Pause,
    Resume,
    Back,
    Screenshot,
    Open,
    Quit
  };
  Kind kind = Kind::Quit;
  double time = 0;                // game seconds, >= 0
  std::vector<float> numbers;     // coordinates and the drag duration
  std::vector<std::string> words; // tap: window and path; screenshot: path; open: window
  int line = 0;                   // 1-based line in the script
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands; // sorted by time, stable for equal times
  std::string error;                   // empty when the script is good
  int errorLine = 0;
  [[nodiscard]] bool Ok() const { return error.empty(); }
};

// Far above any real script: an hour of recorded play, dragging all the time, is about 9 MB.
inline constexpr std::size_t kMaxInputScriptBytes = std::size_t{256} << 20;

ScriptParseResult ParseInputScript(std::string_view text);
// The command's line, without the line feed: `<time> <verb> [words] [numbers]`.
std::string FormatScriptCommand(const ScriptCommand& command);

} // namespace engine
