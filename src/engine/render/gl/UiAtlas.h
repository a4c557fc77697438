// UiAtlas: the texture pages that hold every small UI sprite and every glyph, so a whole canvas draws
// in one or two calls. Private to the render module.
//
// Pages are 1024x1024 RGBA, filled shelf by shelf with 4 pixels of clear padding around each entry (so
// filtering never reads a neighbour); a page is never cleared as a whole: each entry is uploaded
// together with its padding, and texels outside entries are never sampled. Glyphs carry their coverage in alpha and the
// coverage grown by an outline ring (1 to 3 pixels, by size) in green; their entries include that ring. Images and text
// share one shader and one texture fetch. The first page starts with a white block for plain-colour images
// and the soft disc blob shadows are drawn with.
// Entries are added on first use (uploaded at once with TexSubImage2D) and kept for the atlas's life;
// when all pages are full (at most kMaxPages), new entries are refused and logged once: the caller
// draws sprites from their own texture and skips the glyph. Owns its GL textures; Destroy() frees
// them while the context is current.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/FontLibrary.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

struct AtlasRegion {
  int page = -1;         // -1: nothing to draw
  glm::vec2 uvMin{0.0f}; // texture coordinates of the top left corner
  glm::vec2 uvMax{0.0f}; // and of the bottom right corner
};

struct AtlasGlyph {
  AtlasRegion region;
  int left = 0, top = 0; // bitmap placement from the pen point, pixels (top: up from the baseline)
  int width = 0, height = 0;
};

class UiAtlas {
public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 4;
  static constexpr int kPadding = 4;
  static constexpr int kMaxSpriteSize = 512; // larger sprites draw from their own texture

  bool Create(Api& api);
  void Destroy(Api& api);

  [[nodiscard]] const AtlasRegion& White() const { return m_white; }
  // White with alpha 1 - smoothstep(0.35, 1, distance from the centre), the centre to the edge being 0..1.
  [[nodiscard]] const AtlasRegion& Disc() const { return m_disc; }
  // The sprite texture's region, packing it on first use; null when it is too large or does not fit.
  const AtlasRegion* Sprite(Api& api, Texture& texture, int* uploads);
  // The glyph at a pixel size; a glyph with nothing to draw has page -1.
  const AtlasGlyph& Glyph(Api& api, const FontLibrary& fonts, char32_t codepoint, int pixelSize, int* uploads);

  [[nodiscard]] GLuint PageTexture(int page) const { return m_pages[static_cast<size_t>(page)].texture; }
  [[nodiscard]] int PageCount() const { return static_cast<int>(m_pages.size()); }

private:
  struct Page {
    GLuint texture = 0;
    int shelfY = 0, shelfHeight = 0, cursorX = 0;
  };

  // Finds room for w x h pixels (padding added here); false when every page is full.
  bool Allocate(Api& api, int w, int h, int& page, int& x, int& y);
  AtlasRegion Upload(Api& api, int page, int x, int y, int w, int h, const std::uint8_t* rgba);
  bool AddPage(Api& api);

  std::vector<Page> m_pages;
  AtlasRegion m_white;
  AtlasRegion m_disc;
  std::unordered_map<std::uint64_t, AtlasRegion> m_sprites; // by texture id
  std::unordered_map<std::uint64_t, AtlasGlyph> m_glyphs;   // by (font, size, codepoint)
  std::unordered_map<const FontLibrary*, std::uint32_t> m_fontIds;
  std::vector<std::uint8_t> m_scratch;
  std::vector<std::uint8_t> m_padded; // an entry with its padding, as uploaded
  bool m_reportedFull = false;
};

} // namespace engine::gl
