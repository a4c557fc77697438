// QuitSignals: SIGINT, SIGTERM and SIGHUP end the game through its normal quit (quit hooks run, the
// store is saved). The handler only sets a flag; the frame loop reads it in the PlatformEvents phase.
// Installed by the runtime as it starts, so even a game started in the background by a script (where the
// shell leaves SIGINT ignored) quits cleanly. Install also ignores SIGPIPE, so a run whose stdout or stderr
// reader has gone keeps playing and saves at its quit (the lost lines are only lost on that stream).
#pragma once

namespace engine {

class QuitSignals {
public:
  static void Install();
  [[nodiscard]] static bool Received();
  static void Reset();
};

} // namespace engine
