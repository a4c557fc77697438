/*
 * Puts the reward sound in front of the caller's success callback, then passes both callbacks to
 * the ad manager; an empty doneCallBack still gets the sound.
 */
#include "game/ui/RewardAdRequest.h"

#include "game/frame/SoundMgr.h"
#include "game/sdkbundle/AdManager.h"

namespace game {

void RequestRewardAD(std::string_view placement, std::function<void()> doneCallBack,
                     std::function<void()> failedCallBack) {
  auto rewarded = [done = std::move(doneCallBack)] {
    SoundMgr::Play("reward");
    if (done) {
      done();
    }
  };
  AdManager::Instance().ShowRewardAD(placement, std::move(rewarded), std::move(failedCallBack));
}

} // namespace game
