/*
 * Applies a patch by splitting the target text into lines, editing those lines in place and
 * joining them again. ApplyResourcePatch walks the patch from top to bottom: ParseChange turns a
 * line into a Change, then SetSetting rewrites setting lines, or Table finds the row and column
 * for SetCell. All changes work on the same Table::lines, so a later change sees the earlier ones
 * and wins when both name the same value. Failures are collected as problems and do not stop the
 * walk.
 */
#include "engine/resources/ResourcePatch.h"

#include <optional>

namespace engine {

namespace {

// '\r' is included so that lines ending in CR LF trim cleanly; '\n' is not needed, because text is
// split there first.
constexpr std::string_view kBlank = " \t\r\f\v";

// The result is a view into the argument, so it must not outlive that text or be used after the
// text changes.
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Keeps empty pieces, so n separators give n + 1 pieces: "a\n" becomes "a" and "". Join relies on
// this to give back the exact text, final line feed included.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) {
      return pieces;
    }
    start = end + 1;
  }
}

std::string Join(const std::vector<std::string>& pieces, char separator) {
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      text += separator;
    }
    text += pieces[i];
  }
  return text;
}

struct Change {
  enum class Kind { Cell, Setting } kind = Kind::Cell;
  std::string key;  // the row's line key (Cell)
  std::string name; // the column (Cell) or the setting (Setting)
  std::string value;
};

// One line of a patch, or why it is not one.
std::optional<Change> ParseChange(std::string_view line, std::string& problem) {
  const std::string expected =
      "expected 'row KEY COLUMN = VALUE' or 'set NAME = VALUE', found '" + std::string(line) + "'";
  const size_t verbEnd = line.find_first_of(" \t");
  const std::string_view verb = line.substr(0, verbEnd);
  std::string_view rest = verbEnd == std::string_view::npos ? std::string_view() : Trim(line.substr(verbEnd));
  Change change;
  if (verb == "row") {
    change.kind = Change::Kind::Cell;
    // A quoted key may hold spaces and '=', because the '=' that starts the value is looked for
    // only after the closing quote. There is no escape, so the key itself cannot contain a quote.
    if (!rest.empty() && rest.front() == '"') {
      const size_t close = rest.find('"', 1);
      if (close == std::string_view::npos) {
        problem = "the row key's closing '\"' is missing";
        return std::nullopt;
      }
      change.key = rest.substr(1, close - 1);
      rest = rest.substr(close + 1);
    } else {
      // '=' ends a bare key too: "row 7=5" gives the key "7" and the rest "=5", whose empty column
      // name is then reported as a problem.
      const size_t keyEnd = rest.find_first_of(" \t=");
      change.key = rest.substr(0, keyEnd);
      rest = keyEnd == std::string_view::npos ? std::string_view() : rest.substr(keyEnd);
    }
  } else if (verb == "set") {
    change.kind = Change::Kind::Setting;
  } else {
    problem = expected;
    return std::nullopt;
  }
  const size_t equals = rest.find('=');
  if (equals == std::string_view::npos || (change.kind == Change::Kind::Cell && change.key.empty())) {
    problem = expected;
    return std::nullopt;
  }
  change.name = Trim(rest.substr(0, equals));
  // Only the first '=' separates, so "set a = b=c" gives the value "b=c".
  change.value = Trim(rest.substr(equals + 1));
  if (change.name.empty()) {
    problem = expected;
    return std::nullopt;
  }
  // In a table row a tab would split the value into two cells and shift the columns after it.
  if (change.value.find('\t') != std::string::npos) {
    problem = "a value may not hold a tab";
    return std::nullopt;
  }
  return change;
}

// The lines of a table with their numbers as the table loader counts them (0 for an empty piece).
struct Table {
  std::vector<std::string> lines;
  // Runs parallel to lines. Edits change a line's text but never add or remove lines, so the
  // indexes keep matching.
  std::vector<int> numbers;
  std::vector<std::string> fields; // the field line's names, trimmed

  explicit Table(std::string_view text) : lines(Split(text, '\n')) {
    int number = 0;
    for (const std::string& line : lines) {
      // For the pieces "v1", "", "id\tDE", "7\tx" the numbers are 1, 0, 2, 3, which makes "id\tDE"
      // the field line. A piece holding only '\r' is not empty and does count.
      numbers.push_back(line.empty() ? 0 : ++number);
      if (number == 2 && fields.empty() && !line.empty()) {
        for (const std::string& cell : Split(line, '\t')) {
          fields.emplace_back(Trim(cell));
        }
      }
    }
  }

  // The column of a field name; a name given twice means its later column, as the loader reads it.
  [[nodiscard]] std::optional<size_t> Column(std::string_view name) const {
    std::optional<size_t> column;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i] == name) {
        column = i;
      }
    }
    return column;
  }

  // The content line whose raw first cell is `key`.
  [[nodiscard]] std::string* Row(std::string_view key) {
    for (size_t i = 0; i < lines.size(); ++i) {
      // Starting at 3 keeps the first two lines, the field line among them, from matching as rows.
      // With a duplicate key the first row is the one found.
      if (numbers[i] >= 3 && !Trim(lines[i]).empty() &&
          std::string_view(lines[i]).substr(0, lines[i].find('\t')) == key) {
        return &lines[i];
      }
    }
    return nullptr;
  }
};

void SetCell(std::string& line, size_t column, const std::string& value) {
  // The carriage return is set aside because it would otherwise belong to the last cell and be
  // lost when that cell is replaced.
  const bool carriageReturn = !line.empty() && line.back() == '\r';
  if (carriageReturn) {
    line.pop_back();
  }
  std::vector<std::string> cells = Split(line, '\t');
  // A short row is filled with empty cells up to the column: setting column 2 of "7" to "x" gives
  // "7\t\tx".
  if (cells.size() <= column) {
    cells.resize(column + 1);
  }
  cells[column] = value;
  line = Join(cells, '\t') + (carriageReturn ? "\r" : "");
}

// Rewrites every "name = value" line that sets `name`; false when none does.
bool SetSetting(std::vector<std::string>& lines, const std::string& name, const std::string& value) {
  bool found = false;
  for (std::string& line : lines) {
    const std::string_view trimmed = Trim(line);
    const size_t equals = trimmed.find('=');
    if (trimmed.empty() || trimmed.front() == '#' || equals == std::string_view::npos ||
        Trim(trimmed.substr(0, equals)) != name) {
      continue;
    }
    const bool carriageReturn = !line.empty() && line.back() == '\r';
    // The whole line is written anew, so indentation and spacing are not kept: "  speed=3\r" set
    // to 5 becomes "speed = 5\r". trimmed points into the old text and must not be used after
    // this.
    line = name + " = " + value + (carriageReturn ? "\r" : "");
    found = true;
  }
  return found;
}

} // namespace

PatchResult ApplyResourcePatch(std::string_view text, std::string_view patch, std::string_view patchName,
                               std::string_view targetName) {
  PatchResult result;
  Table table(text);
  const std::vector<std::string> patchLines = Split(patch, '\n');
  for (size_t i = 0; i < patchLines.size(); ++i) {
    const std::string_view line = Trim(patchLines[i]);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    // Counts every line of the patch, blank ones and comments included, so the number matches what
    // an editor shows, unlike Table's numbers.
    const std::string where = std::string(patchName) + ":" + std::to_string(i + 1) + ": ";
    std::string problem;
    const std::optional<Change> change = ParseChange(line, problem);
    if (!change) {
      result.problems.push_back(where + problem);
      continue;
    }
    if (change->kind == Change::Kind::Setting) {
      if (!SetSetting(table.lines, change->name, change->value)) {
        result.problems.push_back(where + "no line sets '" + change->name + "' in " + std::string(targetName));
      }
      continue;
    }
    std::string* row = table.Row(change->key);
    const std::optional<size_t> column = table.Column(change->name);
    // The row is tested first, so a change that misses both row and column reports one problem,
    // the row.
    if (row == nullptr) {
      result.problems.push_back(where + "no row '" + change->key + "' in " + std::string(targetName));
    } else if (!column) {
      result.problems.push_back(where + "no column '" + change->name + "' in " + std::string(targetName));
    } else {
      SetCell(*row, *column, change->value);
    }
  }
  result.text = Join(table.lines, '\n');
  return result;
}

} // namespace engine
