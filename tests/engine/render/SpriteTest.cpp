// Sprites from an atlas folder: the PNG is found by atlas and name, borders come from the folder's
// borders.txt, bad border lines are reported with file and line, missing sprites are null and logged.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// A 2x3 red PNG, made with stb_image_write and embedded so the test needs no files.
std::string TinyPng() {
  const std::uint8_t pixels[2 * 3 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
                                          255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  // One file per test process: ctest runs the tests of this program side by side.
  const std::string path = testing::TempDir() + "/tiny-" + std::to_string(::getpid()) + ".png";
  EXPECT_TRUE(ImageData::WritePng(path, 2, 3, pixels, false));
  std::ifstream file(path, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(file), {});
  std::remove(path.c_str());
  return bytes;
}

class SpriteTest : public testing::Test {
protected:
  void SetUp() override {
    m_files["Atlas/UI/panel.png"] = TinyPng();
    m_files["Atlas/UI/coin.png"] = TinyPng();
    m_files["Atlas/UI/borders.txt"] = "# name left bottom right top\npanel 1 1 0.5 1   # rounded\ncoin 1 2\n";
    RenderAssets::SetReader([this](std::string_view path) -> std::optional<std::string> {
      auto found = m_files.find(std::string(path));
      return found != m_files.end() ? std::optional<std::string>(found->second) : std::nullopt;
    });
    SpriteLibrary::Clear();
  }
  void TearDown() override {
    RenderAssets::SetReader(nullptr);
    SpriteLibrary::Clear();
  }

  std::map<std::string, std::string> m_files;
};

TEST_F(SpriteTest, LoadsByAtlasAndNameWithItsBorder) {
  LogCapture log;
  std::shared_ptr<Sprite> panel = SpriteLibrary::Load("UI", "panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->Size(), glm::vec2(2, 3));
  EXPECT_EQ(panel->Border(), (SpriteBorder{1, 1, 0.5f, 1}));
  EXPECT_EQ(SpriteLibrary::LoadPath("Atlas/UI/panel.png"), panel) << "loaded once, shared";
  std::shared_ptr<Sprite> coin = SpriteLibrary::LoadPath("Atlas/UI/coin");
  ASSERT_TRUE(coin);
  EXPECT_FALSE(coin->Border().Any()) << "a bad border line is ignored";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Atlas/UI/borders.txt:3: expected `name left bottom right top`"));
}

TEST_F(SpriteTest, BordersThatAreNoPixelCountsOrDoNotFitTheImageAreReportedAndDropped) {
  m_files["Atlas/UI/borders.txt"] = "panel inf 0 0 0\ncoin 2 0 1 0\n";
  LogCapture log;
  EXPECT_FALSE(SpriteLibrary::Load("UI", "panel")->Border().Any());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Atlas/UI/borders.txt:1: expected `name left bottom right top`"));
  EXPECT_FALSE(SpriteLibrary::Load("UI", "coin")->Border().Any()) << "2 + 1 pixels of border on a 2 pixel width";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Atlas/UI/borders.txt: the borders of 'coin' are wider or taller "
                                              "than its 2x3 image; it is stretched whole"));
}

TEST_F(SpriteTest, MissingSpritesAreNullAndLogged) {
  LogCapture log;
  EXPECT_EQ(SpriteLibrary::Load("UI", "nothing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Atlas/UI/nothing.png"));
  EXPECT_EQ(SpriteLibrary::LoadPath("UI/coin"), nullptr) << "paths start with Atlas/";
  m_files["Atlas/UI/broken.png"] = "not a png";
  EXPECT_EQ(SpriteLibrary::Load("UI", "broken"), nullptr);
  EXPECT_EQ(SpriteLibrary::LoadPath("Atlas/../secret"), nullptr) << "no way out of the root";
}

} // namespace
} // namespace engine
