/*
 * Turns script text into commands in time order, and a command back into its line, both through
 * one table of verbs, so a row added there is read and written alike. Parsing takes a line from
 * left to right: time, verb, argument count, then values. The first fault ends it with a message
 * and a line number, and no commands are kept.
 */
#include "engine/platform/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TextLines.h"

namespace engine {

namespace {

struct Grammar {
  std::string_view verb;
  ScriptCommand::Kind kind;
  int numbers; // numeric arguments
  int words;   // word arguments (before the numbers)
};

// Every Kind needs a row here: FormatScriptCommand uses the row it finds without checking for the
// end of the table.
constexpr Grammar kGrammar[] = {
    {"tap", ScriptCommand::Kind::Tap, 0, 2},
    {"tap-at", ScriptCommand::Kind::TapAt, 2, 0},
    {"down", ScriptCommand::Kind::Down, 2, 0},
    {"move", ScriptCommand::Kind::Move, 2, 0},
    {"up", ScriptCommand::Kind::Up, 2, 0},
    {"drag", ScriptCommand::Kind::Drag, 5, 0},
    {"focus-lost", ScriptCommand::Kind::FocusLost, 0, 0},
    {"focus-gained", ScriptCommand::Kind::FocusGained, 0, 0},
    {"pause", ScriptCommand::Kind::Pause, 0, 0},
    {"resume", ScriptCommand::Kind::Resume, 0, 0},
    {"back", ScriptCommand::Kind::Back, 0, 0},
    {"screenshot", ScriptCommand::Kind::Screenshot, 0, 1},
    {"open", ScriptCommand::Kind::Open, 0, 1},
    {"quit", ScriptCommand::Kind::Quit, 0, 0},
};

constexpr std::size_t kMaxPathBytes = 4096; // Linux's PATH_MAX

// The whole word must be a number, so "1.5s" fails because characters are left over. from_chars
// also reads "inf" and "nan", which the last test refuses.
bool ParseNumber(std::string_view text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The shortest text that reads back as the same value, as std::to_chars gives it.
template <class T> void AppendNumber(std::string& line, T value) {
  // Room enough: the longest shortest form of a double has 24 characters, as in
  // -2.2250738585072014e-308.
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  line.append(text, ec == std::errc() ? end : text);
}

} // namespace

std::string FormatScriptCommand(const ScriptCommand& command) {
  const auto grammar =
      std::find_if(std::begin(kGrammar), std::end(kGrammar), [&](const Grammar& g) { return g.kind == command.kind; });
  std::string line;
  AppendNumber(line, command.time);
  line += ' ';
  line += grammar->verb;
  for (const std::string& word : command.words) {
    line += ' ';
    line += word;
  }
  // These stay floats so that 0.1f is written as 0.1; widened to double it would come out as
  // 0.10000000149011612.
  for (const float number : command.numbers) {
    line += ' ';
    AppendNumber(line, number);
  }
  return line;
}

ScriptParseResult ParseInputScript(std::string_view text) {
  ScriptParseResult result;
  TextLines lines(text);
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    result.errorLine = lines.LineNumber();
    result.commands.clear();
    return result;
  };
  while (lines.Next()) {
    const std::span<const std::string_view> words = lines.Words();
    ScriptCommand command;
    command.line = lines.LineNumber();
    if (!ParseNumber(words[0], command.time) || command.time < 0) {
      return fail("expected a time in game seconds (a number >= 0), found '" + Log::Excerpt(words[0]) + "'");
    }
    if (words.size() < 2) {
      return fail("expected a command after the time");
    }
    const auto grammar =
        std::find_if(std::begin(kGrammar), std::end(kGrammar), [&](const Grammar& g) { return g.verb == words[1]; });
    if (grammar == std::end(kGrammar)) {
      return fail("unknown command '" + Log::Excerpt(words[1]) + "'");
    }
    // The 2 stands for the time and the verb, so a drag line has 2 + 0 + 5 = 7 words. The exact
    // match keeps the indexing below in range, and also that in Runtime::Execute, which reads
    // words and numbers unchecked.
    const size_t expected = 2 + static_cast<size_t>(grammar->words + grammar->numbers);
    if (words.size() != expected) {
      return fail("'" + std::string(grammar->verb) + "' takes " + std::to_string(expected - 2) +
                  " argument(s), found " + std::to_string(words.size() - 2));
    }
    command.kind = grammar->kind;
    for (int w = 0; w < grammar->words; ++w) {
      command.words.emplace_back(words[2 + static_cast<size_t>(w)]);
    }
    for (int n = 0; n < grammar->numbers; ++n) {
      const std::string_view word = words[2 + static_cast<size_t>(grammar->words + n)];
      double value = 0;
      if (!ParseNumber(word, value)) {
        return fail("expected a number, found '" + Log::Excerpt(word) + "'");
      }
      command.numbers.push_back(static_cast<float>(value));
    }
    // No file system opens a longer path, and every line that names the file would quote it whole.
    if (command.kind == ScriptCommand::Kind::Screenshot && command.words[0].size() > kMaxPathBytes) {
      return fail("a screenshot path is at most " + std::to_string(kMaxPathBytes) + " bytes, found " +
                  std::to_string(command.words[0].size()));
    }
    // Zero is accepted: Runtime::AdvanceDrag then moves to the end point and releases on the next
    // frame.
    if (command.kind == ScriptCommand::Kind::Drag && command.numbers[4] < 0) {
      return fail("a drag cannot take negative time");
    }
    result.commands.push_back(std::move(command));
  }
  // Runtime::RunScript walks the list with one index and stops at the first command not yet due,
  // so a late one in front would hold up the rest. Stability keeps a down before its up when both
  // have the same time.
  std::stable_sort(result.commands.begin(), result.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
  return result;
}

} // namespace engine
