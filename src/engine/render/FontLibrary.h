// FontLibrary: one typeface with its fallbacks, through SDL_ttf — glyph metrics for text layout and
// glyph bitmaps for the renderer's atlases.
//
// A library is a list of font files, relative to the resource root ("Fonts/DejaVuSans.ttf"); a glyph
// comes from the first face that has it, so Latin, Cyrillic and Greek come from DejaVu Sans, Chinese,
// Japanese and Korean from WenQuanYi Micro Hei and Thai from Loma (Default()). Fallback faces open only
// when a glyph needs them. A face that cannot be read is logged once and skipped; a library with no
// face measures with fixed advances (so layout still works) and draws nothing. Metrics are cached per
// pixel size; sizes are rounded to whole pixels, fractions scale the rounded size's metrics.
//
// A face on disk is opened there and read as glyphs need it; one that is not (RenderAssets::DiskPath) is held whole.
// Owns its SDL_ttf fonts (and TTF_Init while any library lives). The run's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextLayout.h"

namespace engine {

// A glyph's coverage, one byte per pixel, top row first, placed relative to the pen point on the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0; // pixels from the pen point to the bitmap's left column
  int top = 0;  // pixels from the baseline up to the bitmap's top row
  std::vector<std::uint8_t> coverage;
};

class FontLibrary final : public GlyphMeasure {
public:
  explicit FontLibrary(std::vector<std::string> faceFiles);
  ~FontLibrary() override;
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The game's text face: DejaVu Sans, then WenQuanYi Micro Hei, then Loma.
  static std::vector<std::string> DefaultFaces();

  // True when the first face opened (the others are only tried when needed).
  [[nodiscard]] bool Ok() const;

  [[nodiscard]] float Advance(char32_t codepoint, float size) const override;
  [[nodiscard]] float LineHeight(float size) const override;
  [[nodiscard]] float Ascent(float size) const override;

  // True when one of the faces has a glyph for the codepoint (else it is drawn as the first face's box).
  [[nodiscard]] bool HasGlyph(char32_t codepoint) const;

  // Draws one glyph at a pixel size; false when it has nothing to draw (a space, or no face).
  bool Rasterize(char32_t codepoint, int pixelSize, GlyphBitmap& out) const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

} // namespace engine
