#include "game/ui/RewardAdRequest.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"

namespace game {

namespace {

constexpr double kNotLoadedLogDelay = 5.0; // seconds between two "not loaded" pairs
double s_nextNotLoadedLog = 0;             // game time from which the next pair may be sent

} // namespace

void RequestRewardAD(std::string_view placement, std::function<void()> /*doneCallBack*/,
                     std::function<void()> /*failedCallBack*/) {
  const std::string name(placement);
  engine::Analytics::DesignEvent("ad_" + name + "_Reward_BtnClick");
  const double now = engine::Time::GameTime();
  if (now >= s_nextNotLoadedLog || now + kNotLoadedLogDelay < s_nextNotLoadedLog) { // a reset clock starts over
    s_nextNotLoadedLog = now + kNotLoadedLogDelay;
    engine::Analytics::DesignEvent("ad_Total_Reward_Not_Load");
    engine::Analytics::DesignEvent("ad_" + name + "_Reward_Not_Load");
  }
  engine::Log::Info("No Ad Ready!");
}

} // namespace game
