/*
 * Walks a text line by line, cutting each line at its comment sign and splitting what is left into
 * word views, until a line with words turns up.
 */
#include "engine/core/TextLines.h"

namespace engine {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

} // namespace

bool TextLines::Next() {
  m_words.clear();
  while (!m_rest.empty()) {
    ++m_lineNumber;
    const size_t newline = m_rest.find('\n');
    std::string_view line = m_rest.substr(0, newline);
    m_rest = newline == std::string_view::npos ? std::string_view{} : m_rest.substr(newline + 1);
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && IsSpace(line[i])) {
        ++i;
      }
      const size_t start = i;
      while (i < line.size() && !IsSpace(line[i])) {
        ++i;
      }
      // Trailing blanks leave start at the end of the line, which must not add an empty word.
      if (i > start) {
        m_words.push_back(line.substr(start, i - start));
      }
    }
    if (!m_words.empty()) {
      return true;
    }
  }
  return false;
}

} // namespace engine
