// MineFloors: what a map view shows under ground: the floor views (FloorView), the drill that goes down as
// floors open, and the earth layers that cover the floors not yet reachable.
//
// Earth layer i covers floor i + 1; the layers of the open floors and of the first locked one are gone, so
// the player sees the floor to open next. The drill head stands at local height 10 - 10 * (first locked
// floor), at -50 once every floor is open; opening a floor moves it there in 1 s while the layer over the
// floor that has just become the next to open flattens away.
//
// Made by its MapView from the parts it found in the map's template (any of which may be missing: the
// floors do without it); the factory panel stays the view's, the floors only mark its unlock animation.
// The run's thread only.
#pragma once

#include <map>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class FactoryUI;
class FloorView;
class MapInfo;

class MineFloors {
public:
  struct Parts {
    std::map<int, FloorView*> views; // floor id 1 ... 5 -> its view
    engine::Transform* drill = nullptr;
    engine::Transform* drillEx = nullptr; // the axle that grows while the drill goes down
    std::vector<engine::Transform*> earths;
    FactoryUI* factoryUI = nullptr;
  };

  explicit MineFloors(Parts parts);

  void SetData(MapInfo* info);        // each floor view shows its floor's model
  void Refresh();                     // models, panels, the drill and the earth layers, at once
  void RefreshLvModel();              // after an upgrade: the level models and the panels
  void RefreshUI();                   // the panels
  void RefreshActive();               // every frame: the panels shown only while in sight
  void RefreshSpeed(float speed);     // the speed factor of the floors' animations
  void ShowUnlock();                  // a floor has just opened: the drill goes down, the layer goes
  void ShowEarn(int id, double earn); // a floor's payout, over that floor

  [[nodiscard]] const std::map<int, FloorView*>& Views() const { return m_parts.views; }
  [[nodiscard]] engine::Transform* Drill() const { return m_parts.drill; }
  [[nodiscard]] const std::vector<engine::Transform*>& Earths() const { return m_parts.earths; }

private:
  void ShowEarthLayers(int firstShown);

  Parts m_parts;
  MapInfo* m_mapInfo = nullptr;
};

} // namespace game
