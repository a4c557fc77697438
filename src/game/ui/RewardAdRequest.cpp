/*
 * Forwards a window's advert request to AdManager, moving both callbacks so that they are handed
 * over to it.
 */
#include "game/ui/RewardAdRequest.h"

#include "game/sdkbundle/AdManager.h"

namespace game {

void RequestRewardAD(std::string_view placement, std::function<void()> doneCallBack,
                     std::function<void()> failedCallBack) {
  AdManager::Instance().ShowRewardAD(placement, std::move(doneCallBack), std::move(failedCallBack));
}

} // namespace game
