// SaveDump: the text form of a preference store — what the app's `--dump-save` prints and what its
// `--load-save` reads. It is the player's export and import of progress and the way tests set up
// a state, so it must carry every entry back exactly.
//
// One line per entry, sorted by key (byte order): key TAB kind TAB value, kind one of int, float, text.
//   high score	int	1500
//   music volume	float	0.8
//   greeting	text	Hallo\tWelt\n
// Floats are written as the shortest text that reads back to the same float (std::to_chars), so inf, -inf
// and nan can appear; a NaN keeps its sign but not its payload. In keys and texts a backslash, tab, line feed
// and carriage return are written \\, \t, \n and \r; every other byte (UTF-8 included) is written as it is.
//
// ParseDump accepts empty lines, a missing last line feed and CRLF line ends. Anything else it does not
// expect is an error naming the 1-based line and what was wrong, and then it returns no entries at all, so a
// caller never writes half a file. Pure functions, no state.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefValue.h"

namespace engine {

// Keys must be unique (PrefStore::Entries() is); the input order does not matter.
[[nodiscard]] std::string FormatDump(std::span<const PrefEntry> entries);
// One entry's line (with its line feed) appended to out; allocates only when out must grow.
void AppendDumpLine(std::string& out, std::string_view key, const PrefValue& value);

struct DumpError {
  int line = 0;        // 1-based
  std::string message; // what was expected and what was found, without the line number
};

struct DumpParseResult {
  std::vector<PrefEntry> entries; // sorted by key; empty when error is set
  std::optional<DumpError> error;

  [[nodiscard]] bool Ok() const { return !error.has_value(); }
};

[[nodiscard]] DumpParseResult ParseDump(std::string_view text);

} // namespace engine
