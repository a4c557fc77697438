// SDKBundle: the SDK bundle's static facade for the rest of the game.
//
// First stage: only the event the mine economy reports. GameProductionEvent(map id, floor id) sends the design
// event "production:{0}:{1}" (a floor unlocked) to the analytics service at once. The settings, the other
// event forms and the social SDK come with the bundle's start-up. The run's thread only.
#pragma once

namespace game {

class SDKBundle {
public:
  static void GameProductionEvent(int worldID, int index);
};

} // namespace game
