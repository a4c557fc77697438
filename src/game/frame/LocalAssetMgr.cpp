/*
 * Builds a resource path from a fixed folder and the caller's name, asks the active resource store
 * for it, and logs one error when nothing usable comes back. Texts and templates are looked up by
 * path without an extension, while sprites and audio are read as raw files, so those loaders
 * append the extension themselves. No result is kept here between calls.
 */
#include "game/frame/LocalAssetMgr.h"

#include <cstdint>
#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/resources/ResourceStore.h"
#include "engine/resources/Template.h"

namespace game {

void LocalAssetMgr::Load_RefData(std::string_view name,
                                 const std::function<void(std::optional<std::string>)>& callback) {
  const std::string path = "refdata/" + std::string(name);
  std::optional<std::string> text = engine::ResourceStore::Active().LoadText(path);
  if (!text) {
    engine::Log::Error("Failed Load_RefData from " + path);
  }
  // Runs on failure too, with an empty optional. callback must hold a function, as calling an
  // empty std::function throws.
  callback(std::move(text));
}

// The path is appended directly to error, so callers end that text with a space.
LocalAssetMgr::TemplatePtr LocalAssetMgr::LoadTemplate(const std::string& path, std::string_view error) {
  TemplatePtr loaded = engine::ResourceStore::Active().LoadTemplate(path);
  if (!loaded) {
    engine::Log::Error(std::string(error) + path);
  }
  return loaded;
}

LocalAssetMgr::TemplatePtr LocalAssetMgr::Load_UI(std::string_view name) {
  return LoadTemplate("ui/Win_" + std::string(name), "Failed UIPrb_Local from ");
}

LocalAssetMgr::TemplatePtr LocalAssetMgr::Load_UIPrefab(std::string_view name) {
  return LoadTemplate("ui/Prefab/" + std::string(name), "Failed Load_UIPrefab from ");
}

LocalAssetMgr::TemplatePtr LocalAssetMgr::Load_Prefab(std::string_view name) {
  return LoadTemplate("Prefab/" + std::string(name), "Failed Load_UIPrefab from ");
}

namespace {

// Width and height from a PNG's header (the IHDR chunk always comes first); nothing when it is no PNG.
std::optional<glm::vec2> PngSize(std::string_view bytes) {
  constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
  // 24 bytes cover the signature (8), the chunk's length (4) and type (4), then width and height
  // (4 each). Testing the size first keeps the reads below inside the data.
  if (bytes.size() < 24 || bytes.substr(0, 8) != signature || bytes.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  // Joins four bytes, highest first: 00 00 01 00 gives 256. The unsigned char step stops bytes
  // from 0x80 up being sign-extended where char is signed.
  auto big = [&](size_t at) {
    return static_cast<float>((static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
                              (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
                              (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])));
  };
  return glm::vec2(big(16), big(20));
}

} // namespace

std::optional<LocalAssetMgr::SpriteInfo> LocalAssetMgr::Load_UISprite(std::string_view pack, std::string_view name) {
  const std::string path = "Atlas/" + std::string(pack) + "/" + std::string(name);
  if (const auto bytes = engine::ResourceStore::Active().Files().ReadFile(path + ".png")) {
    // A file that exists but has no PNG header ends in the same error as a missing one.
    if (const auto size = PngSize(*bytes)) {
      return SpriteInfo{path, *size};
    }
  }
  engine::Log::Error("Load_UISprite: sprite = " + path + ", failed!");
  return std::nullopt;
}

std::optional<std::string> LocalAssetMgr::Load_Music(std::string_view name) {
  const std::string path = "Sound/" + std::string(name);
  // The order matters: when both files exist, the .ogg is returned.
  for (const char* extension : {".ogg", ".wav"}) {
    if (auto bytes = engine::ResourceStore::Active().Files().ReadFile(path + extension)) {
      return bytes;
    }
  }
  engine::Log::Error("Failed Load_Music from " + path);
  return std::nullopt;
}

std::optional<std::string> LocalAssetMgr::Load_Asset(std::string_view path, std::string_view name) {
  const std::string full = std::string(path) + "/" + std::string(name);
  std::optional<std::string> text = engine::ResourceStore::Active().LoadText(full);
  if (!text) {
    engine::Log::Error("Failed Load_Asset from " + full);
  }
  return text;
}

} // namespace game
