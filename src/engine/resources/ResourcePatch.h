// ResourcePatch: a small text format that changes single cells of a tab-separated table or single settings of a
// "name = value" file, so a designer can try other values without copying a whole file.
//
// A patch file holds one change per line; blank lines and lines starting with '#' are ignored:
//   row KEY COLUMN = VALUE    the cell in column COLUMN (a name of the table's field line, its line 2) of the
//                             row whose first cell is KEY; a KEY with spaces is written in double quotes
//                             (row "Reach {0} gold" DE = Erreiche {0} Gold)
//   set NAME = VALUE          the value of the line "NAME = VALUE" of a settings file
// VALUE is the rest of the line after the first '=', trimmed; it may be empty, and may not hold a tab.
// Lines of the table are counted the way the table loader counts them (empty pieces between two line feeds do
// not count); everything the patch does not name is kept byte for byte.
//
// A change that cannot be made is a problem naming the patch file, its line and what was not found; the
// changes that can be made are still made, so every problem of a patch is reported at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PatchResult {
  std::string text;                  // the patched text
  std::vector<std::string> problems; // "<patchName>:<line>: no row '7' in <targetName>", in line order
};

// Applies `patch` (read from patchName) to `text` (the file targetName); the names are for the problems only.
[[nodiscard]] PatchResult ApplyResourcePatch(std::string_view text, std::string_view patch, std::string_view patchName,
                                             std::string_view targetName);

} // namespace engine
