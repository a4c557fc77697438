/*
 * Looks up sign-in rows by day and fills a row's typed fields from one table line, after the base
 * has taken that line in.
 */
#include "game/data/RefSign.h"

namespace game {

const RefSign* RefSign::GetRef(std::int32_t day) {
  if (const auto* row = cacheMap->Find(day)) {
    return row->get();
  }
  engine::Log::Error("error RefSign key:" + std::to_string(day));
  return nullptr;
}

void RefSign::LoadByLine(const TableRow& _value, int _line) {
  RefBase::LoadByLine(_value, _line);
  Day = GetInt("Day");
  RewardType = GetEnum<game::RewardType>("RewardType");
  RewardNum = GetInt("RewardNum");
}

} // namespace game
