#include "game/data/RefDataMgr.h"

#include <vector>

#include "game/data/RefLanguage.h"
#include "game/data/RefShop.h"
#include "game/data/RefUnits.h"

namespace game {

void RefDataMgr::InitBasic() {
  LoadGeneric<std::int32_t, RefShop>(*RefShop::cacheMap);
  LoadGeneric<std::int32_t, RefUnits>(*RefUnits::cacheMap);
  // Every label of the interface reads its text from here, so the language table comes with the start.
  LoadGeneric<std::string, RefLanguage>(*RefLanguage::cacheMap);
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
