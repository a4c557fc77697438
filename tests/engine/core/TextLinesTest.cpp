// The line reader under input scripts and sprite border tables: which lines count, what a word is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TextLines.h"

namespace engine {
namespace {

// Each line with words as "number: word|word".
std::vector<std::string> Read(std::string_view text) {
  std::vector<std::string> read;
  TextLines lines(text);
  while (lines.Next()) {
    std::string entry = std::to_string(lines.LineNumber()) + ":";
    for (std::string_view word : lines.Words()) {
      entry += " " + std::string(word);
    }
    read.push_back(entry);
  }
  return read;
}

TEST(TextLinesTest, NumbersLinesAsAnEditorDoesAndSkipsThoseWithoutWords) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {"blank and comment lines still count", "# head\n\n  \t\na 1\n", {"4: a 1"}},
      {"a comment ends the line's words", "a b#c d\n# e\nf # g\n", {"1: a b", "3: f"}},
      {"CRLF endings and stray tabs are spaces", "a\t1\r\n\r\nb  2 \r\n", {"1: a 1", "3: b 2"}},
      {"the last line needs no line feed", "a\nb", {"1: a", "2: b"}},
      {"nothing to read", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.text), c.read) << c.name;
  }
}

} // namespace
} // namespace engine
