// LiveGame: the whole game in this process, headless, over a store set up in the dump format, stepped
// frame by frame so a test can look at the mine between frames (the views, the box, the millstone).
// Taps go through an input script, as a player's would.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/Runtime.h"
#include "game/scene/MapView.h"
#include "game/scene/MapViewMgr.h"
#include "support/GameProcess.h"

namespace livegame {

inline constexpr float kFrame = 1.0f / 60.0f;

class LiveGame : public ::testing::Test {
protected:
  ~LiveGame() override { Stop(); }

  // Starts the game (one frame) over a store holding `stored` (dump lines); `script` is an input script (may be empty).
  void Start(const std::string& stored, const std::string& script = {}, float frame = kFrame) {
    if (!stored.empty()) {
      ASSERT_EQ(testsupport::LoadStore(save, stored), 0);
    }
    engine::HostOptions options;
    options.headless = true;
    options.fixedDeltaTime = frame;
    options.savePath = save;
    options.logPath = m_dir.Path("log");
    options.dataDir = std::string(std::getenv("MILLSTONE_SOURCE_DIR")) + "/resources";
    if (!script.empty()) {
      options.scriptPath = m_dir.Path("script.txt");
      std::ofstream(options.scriptPath) << script;
    }
    m_frame = frame;
    m_runtime = std::make_unique<engine::Runtime>(options);
    m_session = std::make_unique<millstone::GameSession>(*m_runtime);
    ASSERT_TRUE(m_session->Start());
    m_runtime->Frame(m_frame); // the start scene's components start in the first frame: the game is up after it
  }
  // Frames for `seconds` of game time.
  void RunFor(double seconds) {
    const int frames = static_cast<int>(seconds / m_frame + 0.5);
    for (int i = 0; i < frames && !m_runtime->HasQuit(); ++i) {
      m_runtime->Frame(m_frame);
    }
  }
  // Ends the run (the store is saved at quit, as in the game).
  void Stop() {
    if (m_runtime != nullptr && !m_runtime->HasQuit()) {
      m_runtime->RequestQuit();
      m_runtime->Frame(m_frame);
    }
    m_session.reset();
    m_runtime.reset();
  }
  game::MapView& View() { return *game::MapViewMgr::Instance().CurMapView(); }
  // A stored value as "kind value" (the run must have stopped), or "absent".
  std::string Stored(const std::string& key) {
    const auto stored = testsupport::DumpStore(save);
    const auto it = stored.find(key);
    return it == stored.end() ? "absent" : it->second.kind + " " + it->second.value;
  }
  std::string Log() {
    std::ifstream file(m_dir.Path("log"));
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  testsupport::TempDir m_dir;
  const std::string save = m_dir.Path("s.db");
  float m_frame = kFrame;
  std::unique_ptr<engine::Runtime> m_runtime;
  std::unique_ptr<millstone::GameSession> m_session;
};

// Dump lines for a store whose tutorial is over, with `gold`.
inline std::string Finished(const std::string& gold = "1000") {
  return "TutorialID\tint\t4\nGold\ttext\t" + gold + "\n";
}
inline std::string Worker(int pole, int row, int level) {
  return "Animal_Key_1_" + std::to_string(pole) + "_" + std::to_string(row) + "\tint\t" + std::to_string(level) + "\n";
}

} // namespace livegame
