// GameSession: what the executable sets up between parsing the command line and running a host.
//
//   1. the resource store on the data folder (--data, or the resources beside the executable), seen through
//      HostOptions::overlayDir when it is set (OverlayFileSystem.h), with the scene loader installed;
//   2. the engine's and the game's components registered, so templates can carry them;
//   3. the engine modules plugged into the frame loop (UI events, tweens, animators, particles);
//   4. the start scene built, whose Launch starts the game's managers in the run's game context.
// It owns what it sets up and must outlive the host's run. At its end the scene goes first, then the game's
// managers (newest first), then what it set up; the runtime's engine context goes last.
#pragma once

#include <memory>

namespace engine {
class EventSystem;
class ResourceStore;
class Runtime;
} // namespace engine

namespace millstone {

class GameSession {
public:
  explicit GameSession(engine::Runtime& runtime);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Builds the start scene; false (logged) when the game cannot start.
  [[nodiscard]] bool Start();
  // Runs the window host; returns the exit code.
  int RunWindowHost();

private:
  engine::Runtime& m_runtime;
  std::unique_ptr<engine::ResourceStore> m_resources;
  std::unique_ptr<engine::EventSystem> m_eventSystem;
};

} // namespace millstone
