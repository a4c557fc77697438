// Text: a label — text, font, size, colour and alignment inside its rect.
//
// Rich text (on by default) understands a size tag, for labels that mix sizes:
//   "+125 <size=3>x2</size>"  →  runs "+125 " at the label's size and "x2" at size 3.
// <size=N> sets an absolute size, <size=N%> a percentage of the size around it, <size=+N> / <size=-N>
// a step from it; tags nest and an unclosed tag runs to the end. Anything else that looks like a tag,
// and a </size> with nothing open, stays in the text as written. Runs() and PlainText() give the parsed
// result (the tags removed); they are parsed again only when the text, the size or the rich flag changed.
//
// Measuring glyphs is the renderer's business: it installs a MeasureFunction (width of one run in canvas
// units). Until then — and always in the headless host — a monospace measure stands in: every code point
// is half the font size wide. PreferredSize lays the runs out on lines split at '\n' (no wrapping): a
// line is as tall as its largest run times lineSpacing. A label that shrinks to fit (shrinkToFit) draws at a
// smaller size when its text at the set size would be wider or taller than its rect: FontSize() and Runs()
// give the sizes it draws at, scaled down together, never up; PreferredSize stays the size at the set
// size. The run's thread only.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiKind.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// A stretch of PlainText() drawn at one size; begin and length are byte offsets.
struct TextRun {
  int begin = 0;
  int length = 0;
  float fontSize = 0;
  bool operator==(const TextRun&) const = default;
};

// Splits source into plain text and runs (see the header block). Clears both outputs first.
void ParseRichText(std::string_view source, float baseSize, std::string& plain, std::vector<TextRun>& runs);

class Text final : public Graphic {
public:
  Text() { SetKind(KindOf(UiKind::Text)); }
  // Width in canvas units of utf8 drawn in font at fontSize.
  using MeasureFunction = std::function<float(std::string_view utf8, float fontSize, std::string_view font)>;

  [[nodiscard]] std::string_view TypeName() const override { return "Text"; }

  [[nodiscard]] const std::string& GetText() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }
  [[nodiscard]] const std::string& Font() const { return m_font; }
  void SetFont(std::string font) { m_font = std::move(font); }
  // The size it draws at: the set size, or less for a label that shrinks to fit.
  [[nodiscard]] float FontSize() const { return m_fontSize * FitScale(); }
  [[nodiscard]] float BaseFontSize() const { return m_fontSize; } // the set size
  void SetFontSize(float size) { m_fontSize = size > 0 ? size : 0; }
  [[nodiscard]] HorizontalAlign HorizontalAlignment() const { return m_horizontal; }
  [[nodiscard]] VerticalAlign VerticalAlignment() const { return m_vertical; }
  void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    m_horizontal = horizontal;
    m_vertical = vertical;
  }
  [[nodiscard]] bool ShrinkToFit() const { return m_shrinkToFit; }
  void SetShrinkToFit(bool shrink) { m_shrinkToFit = shrink; }
  // 1, or the factor a label that shrinks to fit draws at so its text stays inside its rect.
  [[nodiscard]] float FitScale() const;
  [[nodiscard]] bool RichText() const { return m_richText; }
  void SetRichText(bool rich) { m_richText = rich; }
  [[nodiscard]] float LineSpacing() const { return m_lineSpacing; }
  void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }

  [[nodiscard]] const std::string& PlainText() const;
  [[nodiscard]] std::span<const TextRun> Runs() const;
  // Size of the laid-out text in canvas units.
  [[nodiscard]] glm::vec2 PreferredSize() const;

  // Installed by the renderer; an empty function brings back the monospace stand-in.
  static void SetMeasureFunction(MeasureFunction measure);
  [[nodiscard]] static float MeasureWidth(std::string_view utf8, float fontSize, std::string_view font);

private:
  friend void RegisterUiComponents(ComponentRegistry& registry);

  void ParseIfChanged() const;

  std::string m_text;
  std::string m_font;    // font resource name; empty: the default font
  float m_fontSize = 24; // canvas units, >= 0
  HorizontalAlign m_horizontal = HorizontalAlign::Left;
  VerticalAlign m_vertical = VerticalAlign::Top;
  bool m_richText = true;
  bool m_shrinkToFit = false;
  float m_lineSpacing = 1.2f; // line height as a multiple of the line's largest size, > 0

  // Parse cache: what was parsed, and the result.
  mutable std::string m_parsedSource;
  mutable float m_parsedSize = -1;
  mutable bool m_parsedRich = false;
  mutable std::string m_plain;
  mutable std::vector<TextRun> m_runs;
  mutable std::vector<TextRun> m_fittedRuns; // m_runs at FitScale, for a label that shrinks
  mutable float m_fittedScale = -1;
};

} // namespace engine
