// RequestRewardAD: how a window asks for a rewarded advert for a placement ("FreeUpgrade").
//
// The game's ad policy (AdManager) has no rewarded adverts yet, so this does what the policy does when
// no advert is loaded: the analytics event "ad_" + placement + "_Reward_BtnClick" on every call; at most
// once per 5 s of game time "ad_Total_Reward_Not_Load" then "ad_" + placement + "_Reward_Not_Load"; and
// the "No Ad Ready!" notice (logged until the message-tip window exists). Neither callback is called, so
// the offer stays as it was. Once AdManager has ShowRewardAD this forwards to it and the stand-in goes.
// The run's thread only.
#pragma once

#include <functional>
#include <string_view>

namespace game {

void RequestRewardAD(std::string_view placement, std::function<void()> doneCallBack,
                     std::function<void()> failedCallBack);

} // namespace game
