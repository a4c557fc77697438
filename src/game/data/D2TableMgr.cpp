/*
 * Turns the text of a tab-separated table into a ParsedTable in one forward pass. LoadTable
 * answers absent text with an empty table and hands the rest to LoadTableByText, which cuts out
 * lines, takes the field names from one of them and pairs the cells of later lines with those
 * names by position. Names, keys and cells are copied into the result, so it does not depend on
 * the source text afterwards.
 */
#include "game/data/D2TableMgr.h"

#include <vector>

namespace game {

namespace {

// Dictionary.Add's failure text, which the duplicate-key message starts with.
constexpr std::string_view DUPLICATE_KEY_FAILURE = "An item with the same key has already been added.";

// Splits on tabs; empty cells are kept, so a line always has at least one cell.
std::vector<std::string_view> SplitCells(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string D2TableMgr::TableNameOf(std::string_view typeName) {
  // The length check matters: substr(3) throws on a text shorter than three characters, so short
  // names give an empty result instead.
  std::string name(typeName.size() > 3 ? typeName.substr(3) : std::string_view());
  for (char& c : name) {
    c = ToLowerAscii(c);
  }
  return name;
}

ParsedTable D2TableMgr::LoadTable(std::string_view tableName, const std::optional<std::string>& tableText,
                                  int fieldLine, int contentLine) {
  if (!tableText.has_value()) {
    return {};
  }
  return LoadTableByText(tableName, *tableText, fieldLine, contentLine);
}

ParsedTable D2TableMgr::LoadTableByText(std::string_view tableName, std::string_view tableText, int fieldLine,
                                        int contentLine) {
  ParsedTable table;
  std::vector<std::string> fields;
  bool haveFields = false;
  int lineNumber = 0;

  std::size_t start = 0;
  // The last piece has no line feed, so its end is the text size and start becomes size + 1, which
  // ends the loop. For "a\nb" (size 3) start goes 0, 2, 4.
  while (start <= tableText.size()) {
    std::size_t end = tableText.find('\n', start);
    if (end == std::string_view::npos) {
      end = tableText.size();
    }
    const std::string_view line = tableText.substr(start, end - start);
    start = end + 1;
    // Empty pieces between line feeds do not count as lines.
    if (line.empty()) {
      continue;
    }
    ++lineNumber;
    if (TrimText(line).empty()) {
      continue;
    }

    if (lineNumber == fieldLine) {
      const std::vector<std::string_view> cells = SplitCells(line);
      if (cells.empty()) {
        engine::Log::Error("ParseTable fieldCnt <= 0, name:" + std::string(tableName));
        return table;
      }
      fields.clear();
      for (const std::string_view cell : cells) {
        fields.emplace_back(TrimText(cell));
      }
      haveFields = true;
      continue;
    }
    if (lineNumber < contentLine) {
      continue; // free text above the rows
    }

    // Rows are built from the names gathered so far, so the field line has to come before the
    // first row. Without names no cell can be placed, and the parse ends with the table still
    // empty.
    if (!haveFields) {
      engine::Log::Error("ParseTable fieldCnt null(fieldLine: " + std::to_string(fieldLine) +
                         "), name: " + std::string(tableName));
      return table;
    }
    const std::vector<std::string_view> cells = SplitCells(line);
    // With three fields a line without a tab is refused (1 < 3); with one field it passes, as 1 <
    // 1 is false.
    if (cells.size() <= 1 && cells.size() < fields.size()) {
      engine::Log::Error("这是一个空行,表:" + std::string(tableName) + " , 行:" + std::to_string(lineNumber));
      continue;
    }
    TableRow row;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      row.Set(fields[k], k < cells.size() ? std::string(TrimText(cells[k])) : std::string());
    }
    // The key is not trimmed while the row's cells are: " 7" and "7" are two line keys here,
    // though both rows hold "7" in their first field.
    const std::string lineKey(cells.front());
    if (!table.TryAdd(lineKey, std::move(row))) {
      engine::Log::Error(std::string(DUPLICATE_KEY_FAILURE) + " " + std::string(tableName) +
                         " : 键:" + engine::Log::Excerpt(lineKey) + " , 行:" + std::to_string(lineNumber));
    }
  }
  return table;
}

} // namespace game
