#include "engine/render/TextLayout.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

struct StyledChar {
  char32_t codepoint;
  float size;
  Color color;
};

// The no-break space U+00A0 is not in this set, so no line breaks after it.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces between words: a line may break before or after any of their characters.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x0E00 && c <= 0x0E7F) || // Thai
         (c >= 0x2E80 && c <= 0x9FFF) || // CJK radicals, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) || // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) || // CJK compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF);   // full-width forms
}

bool ParseHexColor(std::u32string_view hex, Color& out) {
  if (hex.size() != 6 && hex.size() != 8) {
    return false;
  }
  unsigned value = 0;
  for (char32_t c : hex) {
    unsigned digit = 0;
    if (c >= U'0' && c <= U'9') {
      digit = static_cast<unsigned>(c - U'0');
    } else if (c >= U'a' && c <= U'f') {
      digit = static_cast<unsigned>(c - U'a' + 10);
    } else if (c >= U'A' && c <= U'F') {
      digit = static_cast<unsigned>(c - U'A' + 10);
    } else {
      return false;
    }
    value = value * 16 + digit;
  }
  if (hex.size() == 6) {
    out = Color::FromRgb(value);
  } else {
    // With eight digits the last two are the alpha: FF800080 gives the colour FF8000 and alpha 128
    // / 255, about 0.5.
    out = Color::FromRgb(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
  }
  return true;
}

// The whole text must be one number above zero: for "12px" from_chars stops at the p, ptr misses
// the end and the tag is shown as text.
bool ParseNumber(std::u32string_view text, float& out) {
  char buffer[32];
  if (text.empty() || text.size() >= sizeof(buffer)) {
    return false;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 127) {
      return false;
    }
    buffer[i] = static_cast<char>(text[i]);
  }
  auto [ptr, ec] = std::from_chars(buffer, buffer + text.size(), out);
  return ec == std::errc() && ptr == buffer + text.size() && out > 0;
}

// Turns text into styled characters, applying the rich-text tags it understands.
void Style(const std::u32string& codepoints, const TextSettings& settings, std::vector<StyledChar>& out) {
  out.clear();
  // Style stacks; index 0 is the label's own style. Kept small and static so a warm layout allocates nothing.
  static thread_local std::vector<float> sizes;
  static thread_local std::vector<Color> colors;
  // Both share this stack, so they must close in order: after b, i and /b, the /b stays as text.
  // Size and colour have their own stacks and may overlap freely.
  static thread_local std::vector<char32_t> plainTags; // 'b' or 'i'
  // The closing tags below pop only while more than one entry is left, so back() is valid for
  // every character.
  sizes.assign(1, settings.size);
  colors.assign(1, settings.color);
  plainTags.clear();
  const std::u32string_view text(codepoints);
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (settings.richText && c == U'<') {
      const size_t close = text.find(U'>', i + 1);
      if (close != std::u32string_view::npos) {
        const std::u32string_view tag = text.substr(i + 1, close - i - 1);
        bool used = true;
        float size = 0;
        Color color;
        if (tag.substr(0, 5) == U"size=" && ParseNumber(tag.substr(5), size)) {
          sizes.push_back(size);
        } else if (tag == U"/size" && sizes.size() > 1) {
          sizes.pop_back();
        } else if (tag.substr(0, 7) == U"color=#" && ParseHexColor(tag.substr(7), color)) {
          colors.push_back(color);
        } else if (tag == U"/color" && colors.size() > 1) {
          colors.pop_back();
        } else if (tag == U"b" || tag == U"i") {
          plainTags.push_back(tag[0]);
        } else if ((tag == U"/b" || tag == U"/i") && !plainTags.empty() && plainTags.back() == tag[1]) {
          plainTags.pop_back();
        } else {
          used = false;
        }
        if (used) {
          i = close;
          continue;
        }
      }
    }
    // For an unknown tag only the '<' is taken as text and scanning resumes right behind it, so a
    // real tag further on is still found, even one whose '>' was paired with this '<'.
    out.push_back({c, sizes.back(), colors.back()});
  }
}

} // namespace

// The lead byte gives the number of bytes to follow and the top bits; each further byte adds six
// bits. E2 82 AC builds up 0x2, 0x82, 0x20AC.
void DecodeUtf8(std::string_view utf8, std::u32string& out) {
  constexpr char32_t replacement = 0xFFFD;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      c = lead & 0x07;
    } else {
      out.push_back(replacement);
      ++i;
      continue;
    }
    // The last byte needed is at i + extra: a lead of E2 at index 8 of 10 bytes needs index 10.
    // The added 1 keeps single-byte characters from failing here.
    if (i + static_cast<size_t>(extra) >= utf8.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(replacement); // cut short by the end of the text
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < minimum[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      out.push_back(replacement);
      // Only the lead byte is skipped, so a valid character close behind survives: E2 82 41 gives
      // two U+FFFD, then A.
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
}

namespace {

// Ends the line at glyph endGlyph (its width leaves out trailing spaces) and starts the next one there.
void FinishLine(LaidLine& line, int endGlyph, TextLayoutResult& out) {
  line.glyphCount = endGlyph - line.firstGlyph;
  float width = 0.0f;
  for (int g = line.firstGlyph + line.glyphCount - 1; g >= line.firstGlyph; --g) {
    const LaidGlyph& glyph = out.glyphs[static_cast<size_t>(g)];
    if (!IsSpace(glyph.codepoint)) {
      width = glyph.position.x + glyph.advance;
      break;
    }
  }
  line.width = width;
  out.lines.push_back(line);
  line = LaidLine{};
  line.firstGlyph = endGlyph;
}

// Glyphs get their x within their line; lines their glyph ranges and widths. With wrap, a line breaks after
// its last space (or anywhere in CJK, or inside a word too long for the box) before it passes boxWidth.
void BreakIntoLines(const std::vector<StyledChar>& chars, bool wrap, float boxWidth, const GlyphMeasure& measure,
                    TextLayoutResult& out) {
  LaidLine line;
  float penX = 0.0f;
  int breakAfter = -1; // last glyph index after which this line may break
  for (const StyledChar& c : chars) {
    if (c.codepoint == U'\n') {
      FinishLine(line, static_cast<int>(out.glyphs.size()), out);
      penX = 0.0f;
      breakAfter = -1;
      continue;
    }
    if (c.codepoint == U'\r') {
      continue;
    }
    const float advance = measure.Advance(c.codepoint, c.size);
    const int index = static_cast<int>(out.glyphs.size());
    if (wrap && !IsSpace(c.codepoint) && penX + advance > boxWidth && index > line.firstGlyph) {
      if (BreaksAnywhere(c.codepoint) || breakAfter < line.firstGlyph) {
        breakAfter = index - 1; // before this character (CJK, or a word too long for the box)
      }
      FinishLine(line, breakAfter + 1, out);
      // Re-place the glyphs carried to the new line.
      penX = 0.0f;
      for (int g = line.firstGlyph; g < index; ++g) {
        LaidGlyph& moved = out.glyphs[static_cast<size_t>(g)];
        moved.position.x = penX;
        penX += moved.advance;
      }
      breakAfter = -1;
    }
    out.glyphs.push_back({c.codepoint, c.size, {penX, 0.0f}, advance, c.color});
    penX += advance;
    if (IsSpace(c.codepoint) || BreaksAnywhere(c.codepoint)) {
      breakAfter = index;
    }
  }
  FinishLine(line, static_cast<int>(out.glyphs.size()), out);
}

// Line heights from the largest size on each line, the glyphs on their line's baseline; then the block's size.
void StackLines(const TextSettings& settings, const GlyphMeasure& measure, TextLayoutResult& out) {
  const float spacing = settings.lineSpacing > 0.0f ? settings.lineSpacing : 1.0f;
  float top = 0.0f;
  for (LaidLine& l : out.lines) {
    float largest = 0.0f;
    for (int g = l.firstGlyph; g < l.firstGlyph + l.glyphCount; ++g) {
      largest = std::max(largest, out.glyphs[static_cast<size_t>(g)].size);
    }
    if (largest <= 0.0f) {
      largest = settings.size; // an empty line keeps the label's own height
    }
    l.top = top;
    l.height = measure.LineHeight(largest) * spacing;
    const float baseline = top + measure.Ascent(largest);
    for (int g = l.firstGlyph; g < l.firstGlyph + l.glyphCount; ++g) {
      out.glyphs[static_cast<size_t>(g)].position.y = baseline;
    }
    top += l.height;
    out.size.x = std::max(out.size.x, l.width);
  }
  out.size.y = top;
}

// The block moved to its vertical place in the box, each line to its horizontal one.
void AlignInBox(const TextSettings& settings, glm::vec2 box, TextLayoutResult& out) {
  float shiftY = 0.0f;
  if (settings.vertical == TextSettings::Vertical::Middle) {
    shiftY = (box.y - out.size.y) * 0.5f;
  } else if (settings.vertical == TextSettings::Vertical::Bottom) {
    shiftY = box.y - out.size.y;
  }
  for (LaidLine& l : out.lines) {
    float shiftX = 0.0f;
    if (settings.horizontal == TextSettings::Horizontal::Center) {
      shiftX = (box.x - l.width) * 0.5f;
    } else if (settings.horizontal == TextSettings::Horizontal::Right) {
      shiftX = box.x - l.width;
    }
    l.top += shiftY;
    for (int g = l.firstGlyph; g < l.firstGlyph + l.glyphCount; ++g) {
      out.glyphs[static_cast<size_t>(g)].position += glm::vec2(shiftX, shiftY);
    }
  }
}

void LayoutStyled(const std::vector<StyledChar>& chars, const TextSettings& settings, glm::vec2 box,
                  const GlyphMeasure& measure, TextLayoutResult& out) {
  out.glyphs.clear();
  out.lines.clear();
  out.size = {0.0f, 0.0f};
  // 1. Break into lines.
  BreakIntoLines(chars, settings.wrap && box.x > 0.0f, box.x, measure, out);
  // 2. Stack the lines.
  StackLines(settings, measure, out);
  // 3. Align inside the box.
  AlignInBox(settings, box, out);
}

} // namespace

void LayoutText(std::string_view utf8, const TextSettings& settings, glm::vec2 box, const GlyphMeasure& measure,
                TextLayoutResult& out) {
  static thread_local std::u32string codepoints;
  static thread_local std::vector<StyledChar> chars;
  codepoints.clear();
  DecodeUtf8(utf8, codepoints);
  Style(codepoints, settings, chars);
  LayoutStyled(chars, settings, box, measure, out);
}

void LayoutSpans(std::span<const TextSpan> spans, const TextSettings& settings, glm::vec2 box,
                 const GlyphMeasure& measure, TextLayoutResult& out) {
  static thread_local std::u32string codepoints;
  static thread_local std::vector<StyledChar> chars;
  chars.clear();
  for (const TextSpan& span : spans) {
    codepoints.clear();
    DecodeUtf8(span.utf8, codepoints);
    // No tags are parsed, so a '<' stays as text. Spans are decoded one by one, so a character's
    // bytes must not straddle two of them.
    for (char32_t c : codepoints) {
      chars.push_back({c, span.size, span.color});
    }
  }
  LayoutStyled(chars, settings, box, measure, out);
}

glm::vec2 MeasureText(std::string_view utf8, const TextSettings& settings, const GlyphMeasure& measure,
                      float maxWidth) {
  static thread_local TextLayoutResult scratch;
  // The size is settled before alignment moves any glyph, so forcing left and top only avoids
  // pointless shifts against a box of height 0.
  TextSettings unaligned = settings;
  unaligned.horizontal = TextSettings::Horizontal::Left;
  unaligned.vertical = TextSettings::Vertical::Top;
  unaligned.wrap = maxWidth > 0.0f;
  LayoutText(utf8, unaligned, {maxWidth, 0.0f}, measure, scratch);
  return scratch.size;
}

} // namespace engine
