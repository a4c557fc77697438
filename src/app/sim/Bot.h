// Bot: plays the running game for a strategy through the player's own input: taps on elements by path
// (the HUD's buttons, the dialogs, the floor panels on the mine's world-space canvases) and drags that
// move the camera, handed to the runtime as input-script commands (Runtime::PostCommand). It never calls
// the game's models; it reads the screen's state (MineState) to decide.
//
// Step() runs after every frame. Every kThinkSeconds of game time (and kActSeconds after a tap) it reads
// the state, asks the strategy for a move and plays it: a move on the surface first drags the camera up
// when it looks under ground; a floor move drags it down to the floor until the panel is on screen; a
// move in the map list opens the list first (queued taps, one per frame, each made only when its element
// is there). It also counts the adverts that covered the game. Like a player it takes a while to react:
// each pause between two looks is drawn between half and one and a half times its length from the bot's
// own generator, seeded with the run's seed, so a seed repeats a run and another seed plays another one.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "app/sim/Strategy.h"

namespace engine {
class Runtime;
}

namespace millstone::sim {

class Bot {
public:
  static constexpr double kThinkSeconds = 1.0; // game seconds between two looks when there was nothing to do
  static constexpr double kActSeconds = 0.25;  // game seconds after a tap before the next look
  static constexpr double kGlideSeconds = 1.0; // game seconds a camera drag and glide take

  // Neither is owned; both must outlive the bot.
  Bot(engine::Runtime& runtime, const Strategy& strategy, std::uint32_t seed)
      : m_runtime(runtime), m_strategy(strategy), m_random(seed) {}

  void Step();

  [[nodiscard]] int Adverts() const { return m_adverts; }
  [[nodiscard]] int Moves() const { return m_moves; }

private:
  struct Tap {
    std::string window;
    std::string path;
  };

  void Play(const Move& move, const MineState& state);
  // Posts the tap when the element is where a finger can reach it; false otherwise.
  bool TapNow(const std::string& window, const std::string& path);
  void Queue(std::initializer_list<Tap> taps);
  // A drag on the play area that moves the camera's target height by `units` (negative: down).
  void DragCamera(float units);
  // Drags the camera toward `height` unless the element is already on screen; true when it is.
  bool Reach(const std::string& window, const std::string& path, float height);
  bool Surface(const MineState& state);
  // `seconds` of game time from now, drawn as the bot's reaction time.
  double After(double seconds);

  engine::Runtime& m_runtime;
  const Strategy& m_strategy;
  std::deque<Tap> m_queue;
  std::mt19937 m_random;
  double m_nextLook = 0;
  bool m_covered = false;
  int m_adverts = 0;
  int m_moves = 0;
};

} // namespace millstone::sim
