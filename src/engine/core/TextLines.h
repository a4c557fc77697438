// TextLines: reads a small line-based text file (input scripts, sprite border tables) one line at a time.
//
// Lines end at '\n'. Everything from '#' to the end of a line is a comment. Words are separated by spaces,
// tabs and carriage returns, so a file saved with CRLF endings reads the same. Lines are numbered from 1,
// counting blank and comment lines, so a message can name the line a person sees in an editor.
//
//   TextLines lines(text);
//   while (lines.Next()) { use lines.Words() and lines.LineNumber(); }
//
// The reader keeps views into the text it was given: the text must outlive the reader and the words.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace engine {

class TextLines {
public:
  explicit TextLines(std::string_view text) : m_rest(text) {}

  // Moves to the next line that has at least one word; false once the text is used up.
  [[nodiscard]] bool Next();
  // The number of the current line (1-based); 0 before the first Next.
  [[nodiscard]] int LineNumber() const { return m_lineNumber; }
  // The words of the current line, comment left out; valid until the next Next.
  [[nodiscard]] std::span<const std::string_view> Words() const { return m_words; }

private:
  std::string_view m_rest;
  int m_lineNumber = 0;
  std::vector<std::string_view> m_words;
};

} // namespace engine
