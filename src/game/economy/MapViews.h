// MapViews: the calls the map rules make into the views above them, at fixed points of a change. The economy
// may not include the camera (scene/) or the main window (ui/), so start-up hands the calls in
// (boot/MapViewWiring.h) and MapMgr keeps them. An empty hook does nothing, so the rules also run alone, in
// tests that build no views.
//   areaUnlocked  MapInfo::UnlockNewArea, after its interstitial: the camera's limits, then the factory hint.
//   mapShown      MapMgr::ChangeMap, after MapChange and before RefreshSpeed: the camera's limits and target.
#pragma once

#include <functional>

namespace game {

struct MapViews {
  std::function<void()> areaUnlocked;
  std::function<void()> mapShown;
};

} // namespace game
