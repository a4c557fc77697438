#include "game/data/RefDataMgr.h"

#include <string>
#include <vector>

#include "engine/resources/LoadFailures.h"
#include "game/data/RefLanguage.h"
#include "game/data/RefShop.h"
#include "game/data/RefUnits.h"

namespace game {

namespace {

// Amounts cannot be written without the units, nor any label without the language table: a start without
// either ends with status 2 (LoadFailures.h) instead of playing a game nobody can read.
void RequireRows(std::string_view tableName, std::size_t rows) {
  if (rows > 0) {
    return;
  }
  const std::string line = "refdata/" + std::string(tableName) +
                           ": the table is missing or has no rows, and the game cannot be played without it";
  engine::Log::Error(line);
  engine::LoadFailures::Note(line);
}

} // namespace

void RefDataMgr::InitBasic() {
  LoadGeneric<std::int32_t, RefShop>(*RefShop::cacheMap);
  LoadGeneric<std::int32_t, RefUnits>(*RefUnits::cacheMap);
  // Every label of the interface reads its text from here, so the language table comes with the start.
  LoadGeneric<std::string, RefLanguage>(*RefLanguage::cacheMap);
  RequireRows("units", RefUnits::cacheMap->Count());
  RequireRows("language", RefLanguage::cacheMap->Count());
}

engine::Routine RefDataMgr::Init() {
  engine::Log::Info("RefDataMgr Init Start!!!");
  std::vector<engine::Routine> loads; // each a Co_LoadGeneric of one table; none are listed
  for (engine::Routine& load : loads) {
    co_await std::move(load);
  }
  engine::Log::Info("RefDataMgr Init End!!!");
}

} // namespace game
