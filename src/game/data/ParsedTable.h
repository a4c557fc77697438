// ParsedTable: a table text after parsing, before its rows become row objects.
//
// A row maps every field name of the table's field line to its cell text (trimmed; empty for a cell the line
// does not have). The table maps each content line's raw first cell (its line key, unique in the file) to its
// row, in file order. D2TableMgr builds these; RefBase's typed readers read one row at a time.
#pragma once

#include <string>

#include "game/frame/OrderedMap.h"

namespace game {

using TableRow = OrderedMap<std::string, std::string>;
using ParsedTable = OrderedMap<std::string, TableRow>;

} // namespace game
