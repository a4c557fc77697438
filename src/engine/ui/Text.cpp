/*
 * Turns a label's source string into plain text plus runs of one font size, then measures those
 * runs to size the label. PlainText, Runs and PreferredSize first call ParseIfChanged, which
 * refills the cached plain text and runs only when an input differs. Runs asks FitScale, which
 * asks PreferredSize, and PreferredSize reads the unscaled runs, so the chain ends there. Widths
 * come from the installed measure function or a built-in estimate.
 */
#include "engine/ui/Text.h"

#include "engine/core/EngineContext.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

constexpr float kShrinkMargin = 0.92f;

// The run's text measure (the renderer installs one; none in the headless host).
struct RunMeasure {
  Text::MeasureFunction measure;
};
Text::MeasureFunction& Measure() { return EngineContext::Current().Module<RunMeasure>().measure; }

// The value of a size tag relative to the size around it, or a negative number when it is not one.
float ParseSizeValue(std::string_view value, float current) {
  // Quotes go only as a matching pair; a lone quote stays and makes the number parse fail.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (value.empty()) {
    return -1;
  }
  enum class Mode { Absolute, Relative, Percent } mode = Mode::Absolute;
  float sign = 1;
  // A leading sign is looked for before a percent sign, so +50% becomes a relative 50% and is then
  // refused. Around size 40, +10 gives 50 and 50% gives 20.
  if (value.front() == '+' || value.front() == '-') {
    mode = Mode::Relative;
    sign = value.front() == '-' ? -1.0f : 1.0f;
    value.remove_prefix(1);
  } else if (value.back() == '%') {
    mode = Mode::Percent;
    value.remove_suffix(1);
  }
  float number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The number must use up the whole value, and the negated test also refuses NaN.
  if (error != std::errc() || end != value.data() + value.size() || !(number >= 0)) {
    return -1;
  }
  switch (mode) {
  case Mode::Absolute: return number;
  case Mode::Relative: return std::max(0.0f, current + sign * number);
  case Mode::Percent: return current * number / 100.0f;
  }
  return -1;
}

} // namespace

void ParseRichText(std::string_view source, float baseSize, std::string& plain, std::vector<TextRun>& runs) {
  constexpr std::string_view open = "<size=";
  constexpr std::string_view close = "</size>";
  plain.clear();
  runs.clear();
  std::vector<float> stack;
  float current = baseSize;
  auto append = [&](std::string_view piece) {
    if (piece.empty()) {
      return;
    }
    // Pieces of equal size join the open run, so a literal '<' or a tag that changes nothing does
    // not split it. Begin and length count bytes of plain.
    if (runs.empty() || runs.back().fontSize != current) {
      runs.push_back({static_cast<int>(plain.size()), 0, current});
    }
    plain.append(piece);
    runs.back().length += static_cast<int>(piece.size());
  };
  size_t i = 0;
  while (i < source.size()) {
    const size_t tag = source.find('<', i);
    if (tag == std::string_view::npos) {
      append(source.substr(i));
      break;
    }
    append(source.substr(i, tag - i));
    const std::string_view rest = source.substr(tag);
    // A closing tag with no open size falls through and is kept as text.
    if (rest.starts_with(close) && !stack.empty()) {
      current = stack.back();
      stack.pop_back();
      i = tag + close.size();
      continue;
    }
    if (rest.starts_with(open)) {
      const size_t end = rest.find('>');
      const float size =
          end == std::string_view::npos ? -1 : ParseSizeValue(rest.substr(open.size(), end - open.size()), current);
      if (size >= 0) {
        stack.push_back(current);
        current = size;
        i = tag + end + 1;
        continue;
      }
    }
    append(source.substr(tag, 1)); // not a tag we know: the '<' is text
    i = tag + 1;
  }
}

void Text::ParseIfChanged() const {
  if (m_parsedSize == m_fontSize && m_parsedRich == m_richText && m_parsedSource == m_text) {
    return;
  }
  m_parsedSource = m_text;
  m_parsedSize = m_fontSize;
  m_parsedRich = m_richText;
  if (m_richText) {
    ParseRichText(m_text, m_fontSize, m_plain, m_runs);
  } else {
    m_plain = m_text;
    m_runs.clear();
    if (!m_text.empty()) {
      m_runs.push_back({0, static_cast<int>(m_text.size()), m_fontSize});
    }
  }
}

const std::string& Text::PlainText() const {
  ParseIfChanged();
  return m_plain;
}

std::span<const TextRun> Text::Runs() const {
  ParseIfChanged();
  const float scale = FitScale();
  if (scale >= 1.0f) {
    return m_runs;
  }
  if (scale != m_fittedScale || m_fittedRuns.size() != m_runs.size()) {
    m_fittedRuns = m_runs;
    for (TextRun& run : m_fittedRuns) {
      run.fontSize *= scale;
    }
    m_fittedScale = scale;
  }
  return m_fittedRuns;
}

void Text::SetMeasureFunction(MeasureFunction measure) { Measure() = std::move(measure); }

float Text::MeasureWidth(std::string_view utf8, float fontSize, std::string_view font) {
  if (const MeasureFunction& measure = Measure()) {
    return measure(utf8, fontSize, font);
  }
  // Without a measure, a code point counts as half the font size wide: 4 of them at size 20 give
  // 40, however many bytes they take.
  const auto codePoints = std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80; // every byte that is not a continuation byte
  });
  return static_cast<float>(codePoints) * fontSize * 0.5f;
}

// A wanted width of 200 in a room of 100, with the height fitting, gives 0.5 x 0.92 = 0.46; a text
// that fits stays at 1.
float Text::FitScale() const {
  if (!m_shrinkToFit || m_text.empty()) {
    return 1.0f;
  }
  const auto* rect = gameObject().GetComponent<RectTransform>();
  if (rect == nullptr) {
    return 1.0f;
  }
  const glm::vec2 room = rect->Size();
  const glm::vec2 wanted = PreferredSize();
  float scale = 1.0f;
  // Each axis can only lower the scale. Testing for a positive size avoids dividing by zero when
  // the room is negative, and negative room counts as zero.
  if (wanted.x > room.x && wanted.x > 0) {
    scale = std::min(scale, std::max(room.x, 0.0f) / wanted.x);
  }
  if (wanted.y > room.y && wanted.y > 0) {
    scale = std::min(scale, std::max(room.y, 0.0f) / wanted.y);
  }
  // A shrunk label keeps some room: the renderer rounds glyph advances at small sizes, and an exact fit would
  // break onto two lines.
  return scale < 1.0f ? scale * kShrinkMargin : 1.0f;
}

glm::vec2 Text::PreferredSize() const {
  ParseIfChanged();
  const std::string_view plain = m_plain;
  float width = 0;
  float height = 0;
  float lineWidth = 0;
  float lineSize = 0;
  auto endLine = [&] {
    width = std::max(width, lineWidth);
    // A line is as tall as its largest run; a line without text takes the base font size, so blank
    // lines keep their height.
    height += (lineSize > 0 ? lineSize : m_fontSize) * m_lineSpacing;
    lineWidth = 0;
    lineSize = 0;
  };
  for (const TextRun& run : m_runs) {
    std::string_view piece = plain.substr(static_cast<size_t>(run.begin), static_cast<size_t>(run.length));
    while (true) {
      const size_t newline = piece.find('\n');
      const std::string_view segment = piece.substr(0, newline);
      if (!segment.empty()) {
        lineWidth += MeasureWidth(segment, run.fontSize, m_font);
        lineSize = std::max(lineSize, run.fontSize);
      }
      if (newline == std::string_view::npos) {
        break;
      }
      endLine();
      piece.remove_prefix(newline + 1);
    }
  }
  // The last line has no newline to close it. Text without runs measures 0 x 0.
  if (!m_runs.empty()) {
    endLine();
  }
  return {width, height};
}

} // namespace engine
