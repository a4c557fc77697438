/*
 * Packs small images and glyph bitmaps into shared GL pages and hands back where each one landed,
 * as a page index and a uv box. Sprite and Glyph look in their caches first; on a miss they call
 * Allocate, which picks a spot and may call AddPage, then Upload, which copies the pixels there.
 * Refusals are cached too, with page -1, so a failed entry is not tried again. Destroy empties the
 * caches together with the textures their regions point into.
 */
#include "engine/render/gl/UiAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::gl {

bool UiAtlas::Create(Api& api) {
  if (!AddPage(api)) {
    return false;
  }
  const std::vector<std::uint8_t> white(8 * 8 * 4, 255);
  int page = 0, x = 0, y = 0;
  if (!Allocate(api, 8, 8, page, x, y)) {
    return false;
  }
  // This is the first entry on an empty page: padded to 16 pixels, it lands at x = y = 4, so its
  // uv box runs from 4/1024 to 12/1024 and the point kept below is 8/1024.
  m_white = Upload(api, page, x, y, 8, 8, white.data());
  // Sample the middle of the block only, so filtering never reaches the padding.
  const glm::vec2 centre = (m_white.uvMin + m_white.uvMax) * 0.5f;
  m_white.uvMin = m_white.uvMax = centre;
  // The shadow disc, sampled at texel centres from the middle of the first texel to the middle of the
  // last, so its uv range maps exactly onto -1..1.
  constexpr int kDisc = 64;
  std::vector<std::uint8_t> disc(static_cast<size_t>(kDisc) * kDisc * 4, 255);
  for (int py = 0; py < kDisc; ++py) {
    for (int px = 0; px < kDisc; ++px) {
      const float dx = -1.0f + 2.0f * static_cast<float>(px) / static_cast<float>(kDisc - 1);
      const float dy = -1.0f + 2.0f * static_cast<float>(py) / static_cast<float>(kDisc - 1);
      // A distance up to 0.35 gives t = 0 and full alpha, 0.675 gives t = 0.5 and about half
      // alpha, and from 1 outwards (the corners are at about 1.41) the clamp holds t at 1, so
      // alpha is 0.
      const float t = std::clamp((std::sqrt(dx * dx + dy * dy) - 0.35f) / 0.65f, 0.0f, 1.0f);
      const float alpha = 1.0f - t * t * (3.0f - 2.0f * t);
      disc[(static_cast<size_t>(py) * kDisc + static_cast<size_t>(px)) * 4 + 3] =
          static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
    }
  }
  if (!Allocate(api, kDisc, kDisc, page, x, y)) {
    return false;
  }
  m_disc = Upload(api, page, x, y, kDisc, kDisc, disc.data());
  // The disc follows the white block's 16 pixels at x = 20, so u ends up running from 20.5/1024 to
  // 83.5/1024.
  const glm::vec2 halfTexel(0.5f / static_cast<float>(kPageSize));
  m_disc.uvMin += halfTexel;
  m_disc.uvMax -= halfTexel;
  return true;
}

void UiAtlas::Destroy(Api& api) {
  for (Page& page : m_pages) {
    if (page.texture != 0) {
      api.DeleteTextures(1, &page.texture);
    }
  }
  m_pages.clear();
  m_sprites.clear();
  m_glyphs.clear();
}

// The page joins m_pages only after GL accepted its storage; on an error the texture is deleted
// and the list is unchanged, so page indices already handed out stay valid.
bool UiAtlas::AddPage(Api& api) {
  if (static_cast<int>(m_pages.size()) >= kMaxPages) {
    return false;
  }
  Page page;
  api.GenTextures(1, &page.texture);
  api.BindTexture(GL_TEXTURE_2D, page.texture);
  // There is one mip level only. GL's default minifying filter expects mipmaps and would leave the
  // texture incomplete.
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Left undefined: every entry is uploaded with its clear padding, and nothing else is ever sampled.
  // (No page-sized clear buffer, and the driver need not touch the pages' memory until it is used.)
  api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  if (!api.CheckErrors("UI atlas page")) {
    api.DeleteTextures(1, &page.texture);
    return false;
  }
  m_pages.push_back(page);
  return true;
}

bool UiAtlas::Allocate(Api& api, int w, int h, int& pageIndex, int& x, int& y) {
  const int paddedW = w + 2 * kPadding;
  const int paddedH = h + 2 * kPadding;
  // Without this check, an entry too large for any page would make the loop add pages up to the
  // limit. The largest side that fits is 1024 - 8 = 1016.
  if (paddedW > kPageSize || paddedH > kPageSize) {
    return false;
  }
  // Pages are tried in order, so room left on earlier ones is used first. The extra step at i ==
  // size adds a page, which then fits the entry because it starts empty.
  for (size_t i = 0; i <= m_pages.size(); ++i) {
    if (i == m_pages.size() && !AddPage(api)) {
      break;
    }
    // Taken after AddPage, whose push_back may move the pages in memory.
    Page& page = m_pages[i];
    // With the cursor at 1000, an entry 40 wide would end at 1040, so it starts a new shelf below
    // the tallest entry of the current one.
    if (page.cursorX + paddedW > kPageSize) { // next shelf
      page.shelfY += page.shelfHeight;
      page.shelfHeight = 0;
      page.cursorX = 0;
    }
    if (page.shelfY + paddedH > kPageSize) {
      continue;
    }
    pageIndex = static_cast<int>(i);
    x = page.cursorX + kPadding;
    y = page.shelfY + kPadding;
    page.cursorX += paddedW;
    page.shelfHeight = std::max(page.shelfHeight, paddedH);
    return true;
  }
  if (!m_reportedFull) {
    m_reportedFull = true;
    Log::Warning("The UI atlas is full (" + std::to_string(kMaxPages) +
                 " pages); further glyphs are skipped and sprites draw from their own textures");
  }
  return false;
}

// Expects w * h * 4 tightly packed bytes, top row first, and an x, y from Allocate. The returned
// uv box covers the entry without its padding.
AtlasRegion UiAtlas::Upload(Api& api, int page, int x, int y, int w, int h, const std::uint8_t* rgba) {
  // The entry goes up inside its ring of clear padding, which filtering at its edges reads.
  const int paddedW = w + 2 * kPadding;
  const int paddedH = h + 2 * kPadding;
  m_padded.assign(static_cast<size_t>(paddedW) * static_cast<size_t>(paddedH) * 4, 0);
  for (int row = 0; row < h; ++row) {
    // For an 8 pixel wide entry the padded row is 16, so row 0 starts at byte (4 * 16 + 4) * 4 =
    // 272.
    std::copy_n(rgba + static_cast<size_t>(row) * static_cast<size_t>(w) * 4, static_cast<size_t>(w) * 4,
                m_padded.begin() + ((static_cast<ptrdiff_t>(row) + kPadding) * paddedW + kPadding) * 4);
  }
  api.BindTexture(GL_TEXTURE_2D, m_pages[static_cast<size_t>(page)].texture);
  api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  api.TexSubImage2D(GL_TEXTURE_2D, 0, x - kPadding, y - kPadding, paddedW, paddedH, GL_RGBA, GL_UNSIGNED_BYTE,
                    m_padded.data());
  api.CheckErrors("UI atlas upload");
  const float size = static_cast<float>(kPageSize);
  return {page,
          {static_cast<float>(x) / size, static_cast<float>(y) / size},
          {static_cast<float>(x + w) / size, static_cast<float>(y + h) / size}};
}

const AtlasRegion* UiAtlas::Sprite(Api& api, Texture& texture, int* uploads) {
  auto found = m_sprites.find(texture.Id());
  if (found != m_sprites.end()) {
    return found->second.page >= 0 ? &found->second : nullptr;
  }
  AtlasRegion region;
  const glm::ivec2 size = texture.Size();
  int page = 0, x = 0, y = 0;
  if (size.x <= kMaxSpriteSize && size.y <= kMaxSpriteSize) {
    const ImageData* pixels = texture.Pixels();
    if (pixels != nullptr && !pixels->Empty() && Allocate(api, size.x, size.y, page, x, y)) {
      region = Upload(api, page, x, y, size.x, size.y, pixels->pixels.data());
      // The CPU copy is given up only once the pixels are in the atlas; a refused sprite keeps its
      // own.
      texture.ReleasePixels();
      if (uploads != nullptr) {
        ++*uploads;
      }
    }
  }
  // References to unordered_map elements survive later insertions, so the returned pointer holds
  // until Destroy clears the map.
  auto& stored = m_sprites.emplace(texture.Id(), region).first->second;
  return stored.page >= 0 ? &stored : nullptr;
}

const AtlasGlyph& UiAtlas::Glyph(Api& api, const FontLibrary& fonts, char32_t codepoint, int pixelSize, int* uploads) {
  // The size is read before the insertion, so the first font gets id 0, the next 1.
  auto fontId = m_fontIds.try_emplace(&fonts, static_cast<std::uint32_t>(m_fontIds.size())).first->second;
  // The codepoint fills the low 32 bits, the size the 9 bits above them and the font id starts at
  // bit 53. Sizes must stay below 512 to have distinct keys.
  const std::uint64_t key =
      (static_cast<std::uint64_t>(fontId) << 53) ^ (static_cast<std::uint64_t>(pixelSize & 0x1FF) << 32) ^ codepoint;
  auto found = m_glyphs.find(key);
  if (found != m_glyphs.end()) {
    return found->second;
  }
  AtlasGlyph glyph;
  GlyphBitmap bitmap;
  int page = 0, x = 0, y = 0;
  // The outline ring is baked around the glyph: its coverage grown by `grow` pixels goes to green.
  const int grow = std::clamp(pixelSize / 14, 1, 3);
  // Allocate runs only after a successful rasterization, so a glyph without a bitmap takes no page
  // space.
  if (fonts.Rasterize(codepoint, pixelSize, bitmap) &&
      Allocate(api, bitmap.width + 2 * grow, bitmap.height + 2 * grow, page, x, y)) {
    const int w = bitmap.width + 2 * grow;
    const int h = bitmap.height + 2 * grow;
    m_scratch.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    // Reads outside the bitmap count as 0, which lets the loops below run over the ring without
    // edge cases.
    auto coverage = [&](int gx, int gy) -> std::uint8_t {
      if (gx < 0 || gy < 0 || gx >= bitmap.width || gy >= bitmap.height) {
        return 0;
      }
      return bitmap.coverage[static_cast<size_t>(gy) * static_cast<size_t>(bitmap.width) + static_cast<size_t>(gx)];
    };
    for (int py = 0; py < h; ++py) {
      for (int px = 0; px < w; ++px) {
        std::uint8_t grown = 0;
        for (int dy = -grow; dy <= grow; ++dy) {
          for (int dx = -grow; dx <= grow; ++dx) {
            // The added grow rounds the disc out: for grow 1 the limit is 2, which takes in the
            // diagonals; for grow 2 it is 6, which takes (1, 2) but not (2, 2).
            if (dx * dx + dy * dy <= grow * grow + grow) {
              grown = std::max(grown, coverage(px - grow + dx, py - grow + dy));
            }
          }
        }
        std::uint8_t* texel =
            &m_scratch[(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4];
        texel[1] = grown;
        texel[3] = coverage(px - grow, py - grow);
      }
    }
    glyph.region = Upload(api, page, x, y, w, h, m_scratch.data());
    // The entry is larger by the ring on each side, so its corner moves left and up by grow to
    // keep the glyph itself in place.
    glyph.left = bitmap.left - grow;
    glyph.top = bitmap.top + grow;
    glyph.width = w;
    glyph.height = h;
    if (uploads != nullptr) {
      ++*uploads;
    }
  }
  return m_glyphs.emplace(key, glyph).first->second;
}

} // namespace engine::gl
