// The game heard through SDL's disk audio driver (raw samples written to a file): with the music switched
// off, a scripted purchase and merge still put sound in the file, and with the sound switched off as well
// the same session is silence. Runs the real executable in a window on SDL's off-screen video driver.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

using testsupport::LoadStore;
using testsupport::RunMillstone;

// Three level-1 workers ready to merge, the tutorial done and gold for another worker.
constexpr const char* kStore = "TutorialID\tint\t4\nGold\ttext\t100000\nUpgrade_Level_Add_1\tint\t3\n"
                               "Animal_Key_1_1_1\tint\t1\nAnimal_Key_1_2_1\tint\t1\nAnimal_Key_1_3_1\tint\t1\n";
constexpr const char* kScript = "1 tap MainWindow Root/BottomPanel/Add\n"
                                "2 tap MainWindow Root/BottomPanel/Merge\n";

// The loudest sample of a file of signed 16-bit samples (SDL's default disk format here).
int Peak(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  int peak = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto sample =
        static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  return bytes.empty() ? -1 : peak;
}

class SoundRunTest : public ::testing::Test {
protected:
  // Plays the session with the switches stored; the peak of what the game played.
  int PlayWith(const std::string& switches) {
    const std::string save = m_dir.Path("s" + std::to_string(++m_runs) + ".db");
    const std::string heard = m_dir.Path("heard" + std::to_string(m_runs) + ".raw");
    EXPECT_EQ(LoadStore(save, std::string(kStore) + switches), 0);
    std::ofstream(m_dir.Path("script.txt")) << kScript;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
    const auto run = testsupport::RunMillstoneDrawing(
        {"--seconds", "6", "--save", save, "--script", m_dir.Path("script.txt"), "--log", m_dir.Path("log")});
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string log = testsupport::ReadFile(m_dir.Path("log"));
    EXPECT_EQ(log.find("Failed Load_Music"), std::string::npos) << log;
    EXPECT_EQ(log.find("no element"), std::string::npos) << log;
    return Peak(heard);
  }

  testsupport::TempDir m_dir;
  int m_runs = 0;
};

TEST_F(SoundRunTest, APurchaseAndAMergeAreHeardAndTheSwitchesSilenceThem) {
  EXPECT_GT(PlayWith("OpenMusic\tint\t0\n"), 1000) << "the effects alone, the music off";
  EXPECT_EQ(PlayWith("OpenMusic\tint\t0\nOpenSound\tint\t0\n"), 0) << "both off: silence";
}

} // namespace
