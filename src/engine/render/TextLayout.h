// TextLayout: where each glyph of a label goes — UTF-8 decoding, rich-text tags, line feeds, word
// wrapping and alignment — independent of any font file or screen.
//
// The caller supplies a GlyphMeasure (the renderer's font atlases; tests use a fake with fixed
// advances). Positions are in the label's units (the canvas's), measured from the top left of its box,
// y down; each glyph's position is its pen point on the baseline. Rich text, when on: <size=N>…</size>,
// <color=#RRGGBB[AA]>…</color>, <b>…</b> and <i>…</i> (accepted, drawn plain); a tag that is not one of
// these is shown as text, as are unmatched closing tags. Wrapping breaks after spaces and between
// CJK or Thai characters (scripts written without spaces); a word wider than the box is broken between
// characters. Spaces at the end of a wrapped line do not count towards its width.
// LayoutText reuses the result's storage, so a label laid out again allocates nothing once warm.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"

namespace engine {

class GlyphMeasure {
public:
  virtual ~GlyphMeasure() = default;
  // Pen advance of the codepoint at a font size, in the same units as the size.
  [[nodiscard]] virtual float Advance(char32_t codepoint, float size) const = 0;
  // Baseline to baseline distance of a line at a font size.
  [[nodiscard]] virtual float LineHeight(float size) const = 0;
  // Distance from the top of a line to its baseline.
  [[nodiscard]] virtual float Ascent(float size) const = 0;
};

struct TextSettings {
  enum class Horizontal { Left, Center, Right };
  enum class Vertical { Top, Middle, Bottom };

  float size = 14.0f; // font size in label units, > 0
  Horizontal horizontal = Horizontal::Left;
  Vertical vertical = Vertical::Top;
  bool wrap = false;        // break lines that are wider than the box (needs a box width > 0)
  float lineSpacing = 1.0f; // multiple of the line height
  bool richText = true;
  Color color = Color::White();
};

struct LaidGlyph {
  char32_t codepoint = 0;
  float size = 0;
  glm::vec2 position{0.0f}; // pen point on the baseline, from the box's top left, y down
  float advance = 0;
  Color color;
};

struct LaidLine {
  int firstGlyph = 0;
  int glyphCount = 0;
  float width = 0;  // without trailing spaces
  float top = 0;    // from the box's top
  float height = 0; // line height times spacing
};

struct TextLayoutResult {
  std::vector<LaidGlyph> glyphs; // spaces included (they have an advance, nothing to draw)
  std::vector<LaidLine> lines;
  glm::vec2 size{0.0f}; // width of the widest line, height of all lines
};

// Lays out text in a box of the given size (a width <= 0 never wraps; the height only aligns).
void LayoutText(std::string_view utf8, const TextSettings& settings, glm::vec2 box, const GlyphMeasure& measure,
                TextLayoutResult& out);

// A stretch of text already split from its markup (the UI toolkit parses its own tags).
struct TextSpan {
  std::string_view utf8;
  float size = 14.0f;
  Color color;
};

// Lays out spans as LayoutText does (settings.size and color are only used for empty lines; richText is ignored).
void LayoutSpans(std::span<const TextSpan> spans, const TextSettings& settings, glm::vec2 box,
                 const GlyphMeasure& measure, TextLayoutResult& out);

// The size the text needs: unwrapped, or wrapped at maxWidth when that is > 0.
[[nodiscard]] glm::vec2 MeasureText(std::string_view utf8, const TextSettings& settings, const GlyphMeasure& measure,
                                    float maxWidth = 0.0f);

// Appends the codepoints of UTF-8 text; a malformed sequence becomes U+FFFD and decoding goes on.
void DecodeUtf8(std::string_view utf8, std::u32string& out);

} // namespace engine
