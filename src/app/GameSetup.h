// GameSetup: what the executable does between parsing the command line and running a host: point the
// resources at the data folder, register the engine's and the game's components, plug the engine
// modules into the frame loop, and build the start scene.
#pragma once

namespace engine {
class Runtime;
}

namespace millstone {

// False (logged) when the game cannot start.
[[nodiscard]] bool SetUpGame(engine::Runtime& runtime);
// Runs the window host; returns the exit code.
int RunWindowHost(engine::Runtime& runtime);

} // namespace millstone
