/*
 * Serves shop rows by item id from the current run's map and turns one table line into the typed
 * fields of a row.
 */
#include "game/data/RefShop.h"

namespace game {

const RefShop* RefShop::GetRef(std::int32_t itemID) {
  if (const auto* row = cacheMap->Find(itemID)) {
    return row->get();
  }
  engine::Log::Error("error RefShop key:" + std::to_string(itemID));
  return nullptr;
}

void RefShop::LoadByLine(const TableRow& _value, int _line) {
  // The getters below take only a column name, so the base must receive the row first.
  RefBase::LoadByLine(_value, _line);
  ItemId = GetInt("ItemId");
  UnLockType = GetEnum<game::UnLockType>("UnLockType");
  Param = GetInt("Param");
  Desc = GetString("Desc");
}

} // namespace game
