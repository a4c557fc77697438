// LocalAssetMgr: where each kind of the game's resources lives, and the error each kind logs when it is
// missing. Paths have no extension; the engine's resource store finds the file.
//   reference table   "refdata/" + name      "Failed Load_RefData from " + path
//   window template   "ui/Win_" + name       "Failed UIPrb_Local from " + path
//   UI part template  "ui/Prefab/" + name    "Failed Load_UIPrefab from " + path
//   scene template    "Prefab/" + name       "Failed Load_UIPrefab from " + path
//   sprite            "Atlas/{0}/{1}"        "Load_UISprite: sprite = " + path + ", failed!"
//   audio clip        "Sound/" + name        "Failed Load_Music from " + path
//   other asset       folder + "/" + name    "Failed Load_Asset from " + path
// A load that finds nothing returns nothing after its error line; the caller decides what to do. A sprite's
// image is decoded on its first load, so a damaged PNG is reported (and is no sprite) in every host.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "game/frame/Singleton.h"

namespace engine {
class Template;
}

namespace game {

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
public:
  using TemplatePtr = std::shared_ptr<const engine::Template>;

  void Init() {}
  void Clear() {}

  // Always calls callback, synchronously: with the table text, or with nothing.
  void Load_RefData(std::string_view name, const std::function<void(std::optional<std::string>)>& callback);
  [[nodiscard]] TemplatePtr Load_UI(std::string_view name);
  [[nodiscard]] TemplatePtr Load_UIPrefab(std::string_view name);
  [[nodiscard]] TemplatePtr Load_Prefab(std::string_view name);
  // A sprite: its resource path (what images name) and its own size in pixels.
  struct SpriteInfo {
    std::string path;
    glm::vec2 size{0.0f};
  };
  [[nodiscard]] std::optional<SpriteInfo> Load_UISprite(std::string_view pack, std::string_view name);
  // The bytes of an audio clip ("Sound/" + name, .ogg or .wav), or nothing.
  [[nodiscard]] std::optional<std::string> Load_Music(std::string_view name);
  // A text asset in a folder ("Materials", ...), or nothing.
  [[nodiscard]] std::optional<std::string> Load_Asset(std::string_view path, std::string_view name);

  std::string EditorFilePath; // unused by the game

private:
  friend class Singleton<LocalAssetMgr>;
  LocalAssetMgr() = default;

  TemplatePtr LoadTemplate(const std::string& path, std::string_view error);

  std::unordered_map<std::string, glm::vec2> m_spriteSizes; // sprites that decoded, by path
};

} // namespace game
