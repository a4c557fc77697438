// RequestType: the three advert formats, as the ad policy and the ad adapter name them.
#pragma once

namespace game {

enum class RequestType { Inter = 0, Reward = 1, Banner = 2 };

} // namespace game
