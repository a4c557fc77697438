/*
 * Converts preference entries to a line-based text and back. Writing escapes the characters that
 * separate fields and lines, so reading can split on raw tabs and newlines first and unescape each
 * field afterwards. Parsing is all or nothing: the first bad line ends it with a line number and a
 * reason, and no entries are returned.
 */
#include "engine/prefs/SaveDump.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A key made of a, tab and b is written as a\tb with a backslash and a t, so a raw tab in the
// output is always a separator. The backslash is escaped too, or a key that really contains \t
// would read back as a tab.
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
    case '\\': out += "\\\\"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    default: out += c; break;
    }
  }
}

// Undoes AppendEscaped; on a bad escape returns false with the reason in error.
bool Unescape(std::string_view text, std::string& out, std::string& error) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps onto the character after the backslash; the loop's own increment then moves past the
    // pair.
    if (++i == text.size()) {
      error = "a lone backslash ends the field (write a backslash as \\\\)";
      return false;
    }
    switch (text[i]) {
    case '\\': out += '\\'; break;
    case 't': out += '\t'; break;
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    default: error = std::string("unknown escape \\") + text[i] + " (expected \\t, \\n, \\r or \\\\)"; return false;
    }
  }
  return true;
}

// Reads the whole text as a number; an empty string when it worked, else the reason.
template <typename Number> std::string ParseNumber(std::string_view text, Number& value, std::string_view what) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // "2147483648" read as an int ends here, while "12x" parses 12, stops at the x and is reported
  // below as bad.
  if (ec == std::errc::result_out_of_range) {
    return std::string(what) + " '" + Log::Excerpt(text) + "' is out of range";
  }
  if (ec != std::errc{} || ptr != end) {
    return "bad " + std::string(what) + " '" + Log::Excerpt(text) + "'";
  }
  return {};
}

} // namespace

// Key "Gold" with the int 125 becomes Gold, tab, int, tab, 125 and a newline. Numbers need no
// escaping, since their text holds none of the escaped characters.
void AppendDumpLine(std::string& out, std::string_view key, const PrefValue& value) {
  AppendEscaped(out, key);
  out += '\t';
  out += PrefKindName(KindOf(value));
  out += '\t';
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    AppendNumberText(out, *number);
  } else if (const auto* real = std::get_if<float>(&value)) {
    AppendNumberText(out, *real);
  } else {
    AppendEscaped(out, std::get<std::string>(value));
  }
  out += '\n';
}

std::string FormatDump(std::span<const PrefEntry> entries) {
  // Sorting pointers avoids copying keys and values and leaves the caller's order alone. They stay
  // valid because entries outlives the call.
  std::vector<const PrefEntry*> sorted;
  sorted.reserve(entries.size());
  for (const PrefEntry& entry : entries) {
    sorted.push_back(&entry);
  }
  std::sort(sorted.begin(), sorted.end(), [](const PrefEntry* a, const PrefEntry* b) { return a->key < b->key; });

  std::string out;
  for (const PrefEntry* entry : sorted) {
    AppendDumpLine(out, entry->key, entry->value);
  }
  return out;
}

// Collects the lines in a map, which finds repeated keys and also yields the entries sorted by
// key.
DumpParseResult ParseDump(std::string_view text) {
  struct Parsed {
    PrefValue value;
    int line;
  };
  std::map<std::string, Parsed, std::less<>> parsed;
  const auto fail = [](int line, std::string message) {
    return DumpParseResult{{}, DumpError{line, std::move(message)}};
  };

  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    // find gives npos for a last line without a newline, and min turns that into the end of the
    // text. start then becomes one past the size, which ends the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1); // a CRLF line end; a carriage return of our own is always written \r
    }
    // Blank lines are skipped after being counted, so reported line numbers match what an editor
    // shows.
    if (line.empty()) {
      continue;
    }

    // key TAB kind TAB value
    const auto tabs = std::count(line.begin(), line.end(), '\t');
    if (tabs != 2) {
      return fail(lineNumber, "expected key, kind and value separated by two tabs, found " + std::to_string(tabs + 1) +
                                  " field(s) (a tab inside a key or text is written \\t)");
    }
    // For Gold, int and 125 the tabs are at 4 and 8, which gives the ranges 0 to 3, 5 to 7 and 9
    // to the end. A field may be empty, so an empty text value is accepted.
    const std::size_t firstTab = line.find('\t');
    const std::size_t secondTab = line.find('\t', firstTab + 1);
    const std::string_view fields[3] = {line.substr(0, firstTab), line.substr(firstTab + 1, secondTab - firstTab - 1),
                                        line.substr(secondTab + 1)};

    std::string key;
    std::string escapeError;
    if (!Unescape(fields[0], key, escapeError)) {
      return fail(lineNumber, "bad key '" + Log::Excerpt(fields[0]) + "': " + escapeError);
    }
    // Quotes the field as written in the dump, still escaped, so that it can be found there.
    const std::string forKey = " for key '" + Log::Excerpt(fields[0]) + "'";
    PrefValue value;
    std::string fault;
    if (fields[1] == "int") {
      std::int32_t number = 0;
      fault = ParseNumber(fields[2], number, "integer");
      // Assigned even when parsing failed; the fault check below returns before the value is used.
      value = number;
    } else if (fields[1] == "float") {
      float real = 0;
      fault = ParseNumber(fields[2], real, "float");
      value = real;
    } else if (fields[1] == "text") {
      std::string unescaped;
      if (!Unescape(fields[2], unescaped, escapeError)) {
        fault = "bad text: " + escapeError;
      }
      value = std::move(unescaped);
    } else {
      fault = "unknown kind '" + Log::Excerpt(fields[1]) + "' (expected int, float or text)";
    }
    if (!fault.empty()) {
      return fail(lineNumber, fault + forKey);
    }

    // Keys are compared after unescaping. When the key is already there, try_emplace keeps the
    // first entry, whose line number goes into the message.
    const auto [it, inserted] = parsed.try_emplace(std::move(key), Parsed{std::move(value), lineNumber});
    if (!inserted) {
      return fail(lineNumber, "key '" + Log::Excerpt(fields[0]) + "' appears again (first on line " +
                                  std::to_string(it->second.line) + ")");
    }
  }

  DumpParseResult result;
  result.entries.reserve(parsed.size());
  for (auto& [key, entry] : parsed) {
    // A map's keys are const, so the key is copied while the value can be moved out.
    result.entries.push_back({key, std::move(entry.value)});
  }
  return result;
}

} // namespace engine
