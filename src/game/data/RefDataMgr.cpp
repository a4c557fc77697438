#include "game/data/RefDataMgr.h"

#include "game/data/RefShop.h"
#include "game/data/RefUnits.h"

namespace game {

void RefDataMgr::InitBasic() {
  LoadGeneric<std::int32_t, RefShop>(RefShop::cacheMap);
  LoadGeneric<std::int32_t, RefUnits>(RefUnits::cacheMap);
}

} // namespace game
