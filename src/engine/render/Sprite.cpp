/*
 * Loads UI sprites from atlas folders and caches them, with their border tables, in the current
 * engine context. LoadPath splits a resource path and hands it to Load, which returns a cached
 * sprite or decodes the image, looks up its borders through BordersOf and builds a Sprite around a
 * new texture. Border tables are parsed once per atlas, on the first sprite of that atlas whose
 * image loads.
 */
#include "engine/render/Sprite.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/TextLines.h"
#include "engine/render/RenderAssets.h"

namespace engine {

namespace {

struct Libraries {
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;                       // by "atlas/name"
  std::unordered_map<std::string, std::unordered_map<std::string, SpriteBorder>> borders; // by atlas
};

Libraries& Storage() { return EngineContext::Current().Module<Libraries>(); }

// An atlas without a borders file gets an empty table, which is cached as well, so a file added
// later is not noticed until Clear. The returned reference points into the cache and is invalid
// after Clear.
const std::unordered_map<std::string, SpriteBorder>& BordersOf(const std::string& atlas) {
  auto& borders = Storage().borders;
  auto found = borders.find(atlas);
  if (found != borders.end()) {
    return found->second;
  }
  const std::string path = "Atlas/" + atlas + "/borders.txt";
  std::unordered_map<std::string, SpriteBorder> table;
  if (std::optional<std::string> text = RenderAssets::Read(path)) {
    table = SpriteLibrary::ParseBorders(*text, RenderAssets::Describe(path));
  }
  return borders.emplace(atlas, std::move(table)).first->second;
}

} // namespace

Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, SpriteBorder border)
    : m_name(std::move(name)), m_texture(std::move(texture)), m_border(border) {}

// When a name appears on several lines, the last valid one wins.
std::unordered_map<std::string, SpriteBorder> SpriteLibrary::ParseBorders(std::string_view text,
                                                                          std::string_view fileName) {
  std::unordered_map<std::string, SpriteBorder> table;
  TextLines lines(text);
  while (lines.Next()) {
    const std::span<const std::string_view> words = lines.Words();
    float values[4] = {};
    bool ok = words.size() == 5;
    // The loop runs only with exactly five words, which keeps words[i + 1] in range, and stops at
    // the first bad value.
    for (size_t i = 0; ok && i < 4; ++i) {
      const std::string_view word = words[i + 1];
      // The whole word must be consumed: "12px" parses as 12 but leaves ptr at the "p", so the
      // line is rejected.
      auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), values[i]);
      // from_chars reads "inf" and "nan" too; neither is a pixel count.
      ok = ec == std::errc() && ptr == word.data() + word.size() && std::isfinite(values[i]) && values[i] >= 0;
    }
    if (!ok) {
      Log::Error(std::string(fileName) + ":" + std::to_string(lines.LineNumber()) +
                 ": expected `name left bottom right top` with four pixel counts >= 0; the line is ignored");
      continue;
    }
    table[std::string(words[0])] = {values[0], values[1], values[2], values[3]};
  }
  return table;
}

std::shared_ptr<Sprite> SpriteLibrary::Load(std::string_view atlas, std::string_view name) {
  const std::string key = std::string(atlas) + "/" + std::string(name);
  auto& sprites = Storage().sprites;
  if (auto found = sprites.find(key); found != sprites.end()) {
    return found->second;
  }
  const std::string path = "Atlas/" + key + ".png";
  std::string error;
  std::optional<ImageData> image = ImageData::LoadResource(path, &error);
  if (!image) {
    Log::Warning("No sprite " + RenderAssets::Describe(path) + ": " + error);
    return nullptr; // not cached: a sprite added later (tools) is found on the next try
  }
  const auto& borders = BordersOf(std::string(atlas));
  const auto found = borders.find(std::string(name));
  SpriteBorder border = found != borders.end() ? found->second : SpriteBorder{};
  // Opposite borders may meet but not overlap: on an image 64 wide, 32 + 32 is kept, while 40 + 30
  // = 70 clears all four borders.
  if (border.left + border.right > static_cast<float>(image->width) ||
      border.bottom + border.top > static_cast<float>(image->height)) {
    Log::Warning(RenderAssets::Describe("Atlas/" + std::string(atlas) + "/borders.txt") + ": the borders of '" +
                 std::string(name) + "' are wider or taller than its " + std::to_string(image->width) + "x" +
                 std::to_string(image->height) + " image; it is stretched whole");
    border = {};
  }
  // The pixels are moved out here, so the size checks and the warning that read the image have to
  // come before.
  auto texture = Texture::FromResource(path, std::move(*image));
  auto sprite = std::make_shared<Sprite>(std::string(name), std::move(texture), border);
  sprites.emplace(key, sprite);
  return sprite;
}

// "Atlas/UI/icon.png" loses its suffix, the last slash is at 8 and the prefix is 6 long, giving
// atlas "UI" and name "icon". "Atlas/icon" is refused because its only slash, at 5, belongs to the
// prefix.
std::shared_ptr<Sprite> SpriteLibrary::LoadPath(std::string_view resourcePath) {
  std::string_view path = resourcePath;
  if (path.size() > 4 && path.substr(path.size() - 4) == ".png") {
    path.remove_suffix(4);
  }
  constexpr std::string_view prefix = "Atlas/";
  const size_t slash = path.rfind('/');
  if (path.substr(0, prefix.size()) != prefix || slash == std::string_view::npos || slash < prefix.size()) {
    Log::Warning("No sprite at '" + std::string(resourcePath) + "': sprite paths look like Atlas/<atlas>/<name>");
    return nullptr;
  }
  return Load(path.substr(prefix.size(), slash - prefix.size()), path.substr(slash + 1));
}

// Both caches go together, so the next Load rereads the borders along with the image.
void SpriteLibrary::Clear() {
  Storage().sprites.clear();
  Storage().borders.clear();
}

} // namespace engine
