/*
 * Turns a short resource name into a path, asks the active ResourceStore for it and logs an error
 * when nothing comes back. The three template loaders share LoadTemplate, while sprites and audio
 * are read as raw files through Files() and so add the extension themselves. The state used
 * between calls is m_spriteSizes, which lets a sprite that decoded once be answered without
 * reading its file again.
 */
#include "game/frame/LocalAssetMgr.h"

#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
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
  // Runs after a failure too, with an empty optional, so the callback has to check before it uses
  // the text.
  callback(std::move(text));
}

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
  // The error has the same words as Load_UIPrefab's; only the path after them, "Prefab/" rather
  // than "ui/Prefab/", tells the two apart in a log.
  return LoadTemplate("Prefab/" + std::string(name), "Failed Load_UIPrefab from ");
}

std::optional<LocalAssetMgr::SpriteInfo> LocalAssetMgr::Load_UISprite(std::string_view pack, std::string_view name) {
  const std::string path = "Atlas/" + std::string(pack) + "/" + std::string(name);
  // Only sprites that decoded are in the map, so a missing or damaged one is looked for, and
  // logged, again on each request.
  if (const auto known = m_spriteSizes.find(path); known != m_spriteSizes.end()) {
    return SpriteInfo{path, known->second};
  }
  if (const auto bytes = engine::ResourceStore::Active().Files().ReadFile(path + ".png")) {
    // Decoded once, so a damaged image is caught here, in every host, not only where it is drawn.
    std::string error;
    if (const auto image = engine::ImageData::Decode(*bytes, &error)) {
      const glm::vec2 size(static_cast<float>(image->width), static_cast<float>(image->height));
      m_spriteSizes.emplace(path, size);
      return SpriteInfo{path, size};
    }
    engine::Log::Warning(path + ".png is not a usable image (" + error + ")");
  }
  // Reached with no file and with a damaged one alike; the damaged one has already logged the
  // warning above, so it leaves two lines.
  engine::Log::Error("Load_UISprite: sprite = " + path + ", failed!");
  return std::nullopt;
}

std::optional<std::string> LocalAssetMgr::Load_Music(std::string_view name) {
  const std::string path = "Sound/" + std::string(name);
  // The order matters when a clip exists in both formats: the .ogg is returned and the .wav is not
  // read.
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
