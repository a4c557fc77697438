// Recording: the header that makes a recorded session (`--record FILE`, engine/platform/InputRecorder.h)
// replay exactly, and its check when the file is played (`--script FILE`).
//
// The header is one comment line the parser skips:
//   # millstone-recording version=0.1.0 data=9f3a... seed=1 fixed-dt=0.016666668 clock=1767225600 offset=60
// version and data (a hash of every file of the data folder, names and contents) name the build; seed, the
// frame time, and the date clock's start and time-zone offset set the replay up as the session was. A
// script with that header played by a build with another version or other data is refused with a line
// that says which; the replay takes the header's seed, frame time and clock. A clock the game could not
// keep is refused too: the date, in UTC and in local time, must fall in the years 1 to 9999 (the sign-in
// dates are stored as text of those years), the offset within a day of UTC. A recording replays onto the
// store the session started from (a fresh one, or a copy of the player's taken before). The file is read as
// a side file (engine/core/SideFile.h): what is not a regular file under the script's cap is refused.
#pragma once

#include <optional>
#include <string>

#include "engine/platform/HostOptions.h"

namespace millstone {

// FNV-1a over every file under `folder`, in name order: its path relative to the folder, then its bytes.
[[nodiscard]] std::string DataFolderHash(const std::string& folder);

// Sets `options` up for recording (fixed frames, the clock from now) and returns the header line.
[[nodiscard]] std::string PrepareRecording(engine::HostOptions& options, const std::string& version);

// When options.scriptPath is a recording: the check and the set-up above. The error line (also for a script
// that cannot be read), or nothing.
[[nodiscard]] std::optional<std::string> ApplyRecordingHeader(engine::HostOptions& options, const std::string& version);

} // namespace millstone
