// The new-worker window drawn by the real game off-screen: after the first worker is bought the window's
// picture shows the worker itself, in its level's fur, lit, over the window's glow. Skipped, with the
// reason, where the run could not make a GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Texture.h"
#include "support/GameProcess.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(NewWorkerPictureTest, TheWindowShowsTheLevelOneWorkerInItsFur) {
  testsupport::TempDir dir;
  const std::string shot = dir.Path("shot.png");
  std::ofstream(dir.Path("script.txt")) << "1 tap MainWindow Root/BottomPanel/Add\n";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const auto result = testsupport::RunMillstoneDrawing({"--seconds", "3", "--width", "270", "--height", "480", "--save",
                                                        dir.Path("s.db"), "--script", dir.Path("script.txt"), "--log",
                                                        dir.Path("log"), "--screenshot", shot});
  const std::string log = ReadFile(dir.Path("log"));
  if (log.find("Renderer: gl") == std::string::npos) {
    GTEST_SKIP() << "no GL renderer here:\n" << log;
  }
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::string error;
  const std::optional<engine::ImageData> image = engine::ImageData::Decode(ReadFile(shot), &error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width, 270);

  // The picture: 200x200 reference pixels, its centre 54 above the screen's; the screen is half the reference.
  const int centreX = 135;
  const int centreY = 240 - 27;
  int fur = 0;
  for (int y = centreY - 50; y < centreY + 50; ++y) {
    for (int x = centreX - 50; x < centreX + 50; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)) * 4;
      const float r = image->pixels[i], g = image->pixels[i + 1], b = image->pixels[i + 2];
      // Level 1's light brown (#B9895B) in light or shade; the glow (#FFE3A0) and the panel are paler.
      const bool brown = r > 50 && r < 240 && g / r > 0.6f && g / r < 0.83f && b / r > 0.3f && b / r < 0.58f;
      fur += brown ? 1 : 0;
    }
  }
  EXPECT_GT(fur, 300) << "the worker's fur in the window's picture (" << shot << ")";
}

} // namespace
