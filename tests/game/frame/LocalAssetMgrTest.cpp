// Sprites as the game's images ask for them: a damaged image is caught at its load, in every host.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/ResourceFileSystem.h"
#include "engine/resources/ResourceStore.h"
#include "game/frame/LocalAssetMgr.h"

namespace game {
namespace {

std::string GamePng() {
  std::ifstream file(std::string(std::getenv("MILLSTONE_SOURCE_DIR")) + "/resources/Atlas/UI/coin.png",
                     std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(LocalAssetMgrTest, DamagedSpritesAreReportedAndGiveNothing) {
  const std::string png = GamePng();
  ASSERT_GT(png.size(), 100u);
  struct Case {
    const char* name;
    std::optional<std::string> bytes; // nothing: no such file
    const char* reason;               // the warning before the load error, or nothing
  };
  const Case cases[] = {
      {"Missing", std::nullopt, nullptr},
      {"Empty", "", "Atlas/UI/s.png is not a usable image ("},
      {"Garbage", std::string(200, 'G'), "Atlas/UI/s.png is not a usable image ("},
      // The header (and its size) is whole; the pixels are cut off.
      {"Truncated", png.substr(0, 60), "Atlas/UI/s.png is not a usable image ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto files = std::make_unique<engine::MemoryFileSystem>();
    if (c.bytes) {
      files->Add("Atlas/UI/s.png", *c.bytes);
    }
    engine::ResourceStore store(std::move(files));
    engine::ResourceStore::SetActive(&store);
    engine::LogCapture log;
    EXPECT_EQ(LocalAssetMgr::Instance().Load_UISprite("UI", "s"), std::nullopt);
    engine::ResourceStore::SetActive(nullptr);
    EXPECT_EQ(log.Count("Load_UISprite: sprite = Atlas/UI/s, failed!"), 1);
    if (c.reason != nullptr) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.reason));
    }
  }
  auto files = std::make_unique<engine::MemoryFileSystem>();
  files->Add("Atlas/UI/whole.png", png);
  engine::ResourceStore store(std::move(files));
  engine::ResourceStore::SetActive(&store);
  const auto sprite = LocalAssetMgr::Instance().Load_UISprite("UI", "whole");
  engine::ResourceStore::SetActive(nullptr);
  ASSERT_TRUE(sprite.has_value());
  EXPECT_EQ(sprite->path, "Atlas/UI/whole");
  EXPECT_GT(sprite->size.x, 0);
}

} // namespace
} // namespace game
