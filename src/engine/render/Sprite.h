// Sprite: an image for the UI — a PNG under "Atlas/<atlas>/<name>.png" with optional nine-slice borders.
//
// Sprites are shared (std::shared_ptr) by the images that show them; SpriteLibrary loads each once and
// keeps it for the run. Borders, in pixels of the sprite's image, say how much of each edge keeps its
// size when the image is stretched (rounded panels); they are read from the atlas folder's
// "borders.txt", one line per sprite: `name left bottom right top`, '#' starts a comment. A line that
// does not parse is reported with the file and line and ignored; borders that do not fit in their sprite's
// image are reported when the sprite loads, and the sprite stretches whole. A missing sprite is null (the caller
// logs what it expected, as the game's "Sprite is null" line does); an image with no sprite draws its
// colour. The renderer packs small sprites into its UI atlas on first use. The run's thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0; // pixels of the sprite image, >= 0
  [[nodiscard]] bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
  bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
public:
  Sprite(std::string name, std::shared_ptr<Texture> texture, SpriteBorder border = {});

  [[nodiscard]] const std::string& Name() const { return m_name; }
  [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
  // Size of the image in pixels (the "native size" an image can be set to).
  [[nodiscard]] glm::vec2 Size() const { return glm::vec2(m_texture->Size()); }
  [[nodiscard]] const SpriteBorder& Border() const { return m_border; }

private:
  std::string m_name;
  std::shared_ptr<Texture> m_texture; // never null
  SpriteBorder m_border;
};

class SpriteLibrary {
public:
  // The sprite "Atlas/<atlas>/<name>.png", or null when there is no such image (logged as a warning).
  static std::shared_ptr<Sprite> Load(std::string_view atlas, std::string_view name);
  // The same from a resource path "Atlas/<atlas>/<name>" (".png" optional).
  static std::shared_ptr<Sprite> LoadPath(std::string_view resourcePath);
  // Forgets every loaded sprite and border table (tests; images in use keep theirs).
  static void Clear();

  // Parses a borders table; bad lines are reported naming fileName and the line.
  static std::unordered_map<std::string, SpriteBorder> ParseBorders(std::string_view text, std::string_view fileName);
};

} // namespace engine
