/*
 * Hands out unit suffix rows by key and reads each row's key and suffix text from one table line.
 */
#include "game/data/RefUnits.h"

namespace game {

const RefUnits* RefUnits::GetRef(std::int32_t key) {
  if (const auto* row = cacheMap->Find(key)) {
    return row->get();
  }
  engine::Log::Error("error RefUnits key:" + std::to_string(key));
  return nullptr;
}

void RefUnits::LoadByLine(const TableRow& _value, int _line) {
  RefBase::LoadByLine(_value, _line);
  UnitsID = GetInt("UnitsID");
  Part = GetString("Part");
}

} // namespace game
