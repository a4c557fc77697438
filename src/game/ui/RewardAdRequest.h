// RequestRewardAD: how a window asks for a rewarded advert for a placement ("FreeUpgrade"): the ad
// policy's ShowRewardAD (AdManager.h), which calls `doneCallBack` 0.1 s after the reward was earned,
// `failedCallBack` (may be empty) when the advert could not show, and neither — with the "No Ad Ready!"
// tip — when none is loaded, so the offer stays as it was. The run's thread only.
#pragma once

#include <functional>
#include <string_view>

namespace game {

void RequestRewardAD(std::string_view placement, std::function<void()> doneCallBack,
                     std::function<void()> failedCallBack);

} // namespace game
