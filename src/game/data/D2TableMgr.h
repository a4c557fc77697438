// D2TableMgr: reads the game's tab-separated design tables and turns their rows into row objects.
//
// Table text (one text resource per table, UTF-8):
//   - lines end with '\n'; empty pieces between two line feeds do not count, so line numbers (from 1) count
//     only non-empty pieces. A '\r' before the '\n' stays in the line and is trimmed off the last cell;
//   - a line that is only white space is skipped but keeps its number;
//   - line 2 holds the field names, tab-separated (trimmed, empty names kept); line 1 is free text for people;
//   - from line 3 on, each line is a row: cell k (trimmed) belongs to field k, missing cells read as empty
//     text, cells beyond the last field are ignored. A line without any tab is refused as an empty line unless
//     the table has a single field. The raw first cell is the line key and must be unique in the file.
//   - two fields with the same name keep the later column's value.
// Every problem is logged (Log::Error) with the table name and the line number, and the parse goes on with
// the next line; nothing here throws or stops a load.
//
// Rows become row objects of a RefBase subclass with LoadByTable: each object is stored in the row class's
// map under the value of its key column (GetFirstKeyName), a later row replacing an earlier one with the same
// key. Row numbers in messages are a row's position among the parsed rows plus 2.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "game/data/ParsedTable.h"
#include "game/data/RefBase.h"
#include "game/frame/NumberText.h"
#include "game/frame/OrderedMap.h"
#include "game/frame/TableEnum.h"

namespace game {

// A row class's map: key -> row object, in the order the rows were stored.
template <class TKey, class TValue> using RefMap = OrderedMap<TKey, std::unique_ptr<TValue>>;

class D2TableMgr {
public:
  // The parsed table of a loaded text resource; an empty table when nothing was loaded. `tableName` names the
  // resource in messages.
  [[nodiscard]] static ParsedTable LoadTable(std::string_view tableName, const std::optional<std::string>& tableText,
                                             int fieldLine, int contentLine);
  // The parser (every caller passes field line 2 and content line 3).
  [[nodiscard]] static ParsedTable LoadTableByText(std::string_view tableName, std::string_view tableText,
                                                   int fieldLine, int contentLine);

  // Builds one row object per parsed row into `_table`, then logs "LoadTable:<name> end !!! cnt:<entries>".
  template <class TKey, class TValue>
  static bool LoadByTable(RefMap<TKey, TValue>& _table, const ParsedTable& tableInfo);
  // Builds one row object from `_value` and stores it under its key.
  template <class TKey, class TValue>
  static void LoadGenericLineBySelf(RefMap<TKey, TValue>& _table, const TableRow& _value, int _line);

  // A row class's table name: its name without the first three letters, in lower case ("RefShop" -> "shop").
  [[nodiscard]] static std::string TableNameOf(std::string_view typeName);

private:
  // The key value of a row: an int key reads the decimal value (0 when absent or no number), a text key the
  // text ("" when absent), an enumeration key its member (the default member when absent or unknown).
  template <class TKey> static TKey KeyFromText(const std::string* text);
};

// ---------------------------------------------------------------------------------------------------------------

template <class TKey> TKey D2TableMgr::KeyFromText(const std::string* text) {
  if (text == nullptr) {
    return TKey{};
  }
  if constexpr (std::is_same_v<TKey, std::int32_t>) {
    return TryParseInt32(*text).value_or(0);
  } else if constexpr (std::is_same_v<TKey, std::string>) {
    return *text;
  } else if constexpr (TableEnumType<TKey>) {
    return ParseTableEnum<TKey>(TrimText(*text)).value_or(TKey{});
  } else {
    return TKey{};
  }
}

template <class TKey, class TValue>
void D2TableMgr::LoadGenericLineBySelf(RefMap<TKey, TValue>& _table, const TableRow& _value, int _line) {
  static_assert(std::is_base_of_v<RefBase, TValue>, "row classes derive from RefBase");
  auto row = std::make_unique<TValue>();
  TKey key = KeyFromText<TKey>(_value.Find(row->GetFirstKeyName()));
  row->LoadByLine(_value, _line);
  RefBase::lineValue = nullptr;
  _table.Set(std::move(key), std::move(row));
}

template <class TKey, class TValue>
bool D2TableMgr::LoadByTable(RefMap<TKey, TValue>& _table, const ParsedTable& tableInfo) {
  const std::string tableName = TableNameOf(TValue::TypeName);
  int number = 3;
  for (const auto& [lineKey, row] : tableInfo) {
    LoadGenericLineBySelf(_table, row, number);
    ++number;
  }
  engine::Log::Info("LoadTable:<" + tableName + "> end !!! cnt:" + std::to_string(_table.Count()));
  return true;
}

} // namespace game
