// Text layout with a fake measure (every glyph as wide as its size times a per-character factor):
// line feeds, wrapping at spaces and between CJK characters, alignment, rich-text sizes and colours,
// and UTF-8 decoding of malformed input.
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"

namespace engine {
namespace {

// Latin glyphs are half the size wide, CJK glyphs the full size; lines are 1.25 x size, ascent 0.8 x size.
class FakeMeasure final : public GlyphMeasure {
public:
  [[nodiscard]] float Advance(char32_t c, float size) const override { return c >= 0x2E80 ? size : size * 0.5f; }
  [[nodiscard]] float LineHeight(float size) const override { return size * 1.25f; }
  [[nodiscard]] float Ascent(float size) const override { return size * 0.8f; }
};

class TextLayoutTest : public testing::Test {
protected:
  // Each line's text, for comparing where lines broke.
  std::vector<std::u32string> Lines() const {
    std::vector<std::u32string> lines;
    for (const LaidLine& line : m_result.lines) {
      std::u32string text;
      for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
        text += m_result.glyphs[static_cast<size_t>(g)].codepoint;
      }
      lines.push_back(text);
    }
    return lines;
  }

  FakeMeasure m_measure;
  TextSettings m_settings; // size 14 unless a test changes it
  TextLayoutResult m_result;
};

TEST_F(TextLayoutTest, BreaksLines) {
  m_settings.size = 10; // Latin glyph 5 wide, CJK 10
  m_settings.wrap = true;
  struct Case {
    const char* name;
    const char* text;
    float width;
    std::vector<std::u32string> lines;
  };
  const Case cases[] = {
      {"line feeds always break", "ab\ncd\n\nef", 0, {U"ab", U"cd", U"", U"ef"}},
      {"wraps after the last space that fits", "gold mine shaft", 50, {U"gold mine ", U"shaft"}},
      {"a word longer than the box breaks between characters", "abcdefgh", 20, {U"abcd", U"efgh"}},
      {"CJK wraps between any characters", "简体中文字", 30, {U"简体中", U"文字"}},
      {"mixed: before a CJK character", "ab 日本語", 40, {U"ab 日本", U"語"}},
      {"no width never wraps", "gold mine shaft", 0, {U"gold mine shaft"}},
  };
  for (const Case& c : cases) {
    LayoutText(c.text, m_settings, {c.width, 100}, m_measure, m_result);
    EXPECT_EQ(Lines(), c.lines) << c.name;
    for (const LaidLine& line : m_result.lines) {
      if (c.width > 0) {
        EXPECT_LE(line.width, c.width + 1e-4f) << c.name << ": trailing spaces do not count";
      }
    }
  }
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
  m_settings.size = 20; // glyphs 10 wide, lines 25 high, baseline 16 below the line top
  struct Case {
    TextSettings::Horizontal horizontal;
    TextSettings::Vertical vertical;
    glm::vec2 firstPen;  // pen of "a" on the first line
    glm::vec2 secondPen; // pen of "c" on the second line
  };
  const Case cases[] = {
      {TextSettings::Horizontal::Left, TextSettings::Vertical::Top, {0, 16}, {0, 41}},
      {TextSettings::Horizontal::Center, TextSettings::Vertical::Middle, {40, 41}, {45, 66}},
      {TextSettings::Horizontal::Right, TextSettings::Vertical::Bottom, {80, 66}, {90, 91}},
  };
  for (const Case& c : cases) {
    m_settings.horizontal = c.horizontal;
    m_settings.vertical = c.vertical;
    LayoutText("ab\nc", m_settings, {100, 100}, m_measure, m_result); // two lines: 20 and 10 wide, 50 high
    ASSERT_EQ(m_result.glyphs.size(), 3u);
    EXPECT_EQ(m_result.glyphs[0].position, c.firstPen);
    EXPECT_EQ(m_result.glyphs[2].position, c.secondPen);
    EXPECT_EQ(m_result.size, glm::vec2(20, 50));
  }
}

TEST_F(TextLayoutTest, RichTextSizesAndColoursAndLiteralTags) {
  m_settings.size = 10;
  LayoutText("+5 <size=30>x2</size> <color=#FF8000>ok</color> <bogus>", m_settings, {0, 0}, m_measure, m_result);
  std::u32string shown;
  for (const LaidGlyph& g : m_result.glyphs) {
    shown += g.codepoint;
  }
  EXPECT_EQ(shown, U"+5 x2 ok <bogus>") << "known tags vanish, unknown ones stay as text";
  EXPECT_EQ(m_result.glyphs[3].size, 30.0f);
  EXPECT_EQ(m_result.glyphs[5].size, 10.0f) << "</size> goes back to the label's size";
  EXPECT_EQ(m_result.glyphs[6].color, Color::FromRgb(0xFF8000));
  EXPECT_EQ(m_result.glyphs[8].color, Color::White());
  EXPECT_FLOAT_EQ(m_result.lines[0].height, 37.5f) << "the line is as tall as its largest size";
  EXPECT_FLOAT_EQ(m_result.glyphs[0].position.y, 24.0f) << "one baseline for the line, from the largest size";

  m_settings.richText = false;
  LayoutText("<size=30>x</size>", m_settings, {0, 0}, m_measure, m_result);
  EXPECT_EQ(m_result.glyphs.size(), 17u) << "plain labels show tags as written";
}

TEST_F(TextLayoutTest, MeasureMatchesLayout) {
  m_settings.size = 10;
  EXPECT_EQ(MeasureText("gold mine", m_settings, m_measure), glm::vec2(45, 12.5f));
  EXPECT_EQ(MeasureText("gold mine", m_settings, m_measure, 30), glm::vec2(20, 25)) << "wrapped at 30";
}

TEST(Utf8Test, DecodesAndReplacesMalformedSequences) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"ascii and multibyte", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"a\u00E9\u4E2D\U0001F600"},
      {"lone continuation byte", "a\x80z", U"a\uFFFDz"},
      {"cut short at the end", "a\xE4\xB8", U"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate half", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"lead byte followed by ascii",
       "\xE4"
       "ab",
       U"\uFFFDab"},
  };
  for (const Case& c : cases) {
    std::u32string out;
    DecodeUtf8(c.bytes, out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

} // namespace
} // namespace engine
