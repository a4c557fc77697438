// FloorView: one underground floor of a map view — its room, its level model, its ambient effect, its
// panel and the point where ore leaves it. Carried by each child of the map's "Underground/Floors" (floor
// k is child k, from the top; floor k's room spans local heights -10 ... 0 below its origin).
//
// Children it resolves when created (or at the first SetData, if it was created inactive):
//   "Models"     one model per floor id (children), each with an LvModelProxy; only model id - 1 shows
//   "FxRoot"     one effect per floor id; only effect id - 1 shows
//   "FloorUI"    the floor's panel (a FloorUI is built on it)
//   "OutPoint"   where ore rocks start (floor 1's is used)      "Fx_cyclone"  the speed-boost swirl
// The main camera is taken at creation too (the panel hides above height 8).
//
// Calls, all from the map view:
//   SetData(floor)      stores the floor (owned by its MapInfo) and gives it to the panel; shows effect and
//                       model id - 1 (a model shown anew puffs Fx_smoke_Unlock 5 below and 5 in front of
//                       it); then RefreshModel, RefreshLvModel
//   RefreshModel()      the floor's object is shown exactly while the floor is open (level > 0); a floor
//                       shown anew grows from scale 0 to 1 over 0.5 s
//   RefreshLvModel()    the shown model's appearance: level 0-4 -> 0, 5-9 -> 1, 10-14 -> 2, 15-24 -> 3,
//                       25 and above -> 4
//   RefreshUI()         the panel's Refresh
//   RefreshSpeed(s)     the swirl shows exactly while the rewarded speed boost runs (the tap boost alone
//                       does not show it; s is not used)
//   RefreshActive()     every frame: the panel shows exactly while a floor is set and the camera is at
//                       height 8 or lower
//   ShowFloorEarn(e)    the floating "+e" (coinCount, through EarnTexts: the floors' parent is the area) 4 below and 7
//                       in front of the floor's origin
// The run's thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/scene/FloorUI.h"
#include "game/scene/PanelCamera.h"

namespace game {

class FloorInfo;
class LvModelProxy;

class FloorView : public engine::RegisteredComponent<FloorView> {
public:
  static constexpr std::string_view kTypeName = "FloorView";
  static void DescribeFields(engine::FieldTable<FloorView>& fields);

  FloorView();
  ~FloorView() override;

  void SetData(FloorInfo* _floorInfo);
  void RefreshModel();
  void RefreshLvModel();
  void RefreshUI();
  void RefreshSpeed(float speed);
  void RefreshActive();
  void ShowFloorEarn(double earn);

  [[nodiscard]] engine::Transform* OutPoint() const;
  [[nodiscard]] FloorInfo* Info() const { return floorInfo; }
  [[nodiscard]] FloorUI* Panel() const { return floorUI.get(); }

private:
  void Awake() override { Resolve(); }
  void Resolve();

  FloorInfo* floorInfo = nullptr;
  std::vector<engine::WeakRef<engine::GameObject>> modelList;
  std::vector<engine::WeakRef<engine::GameObject>> fxList;
  std::unique_ptr<FloorUI> floorUI;
  engine::WeakRef<engine::GameObject> outPoint;
  engine::WeakRef<engine::GameObject> goFxSpeed;
  engine::WeakRef<engine::GameObject> modelRoot;
  std::unique_ptr<PanelCamera> trCamera;
  std::vector<engine::WeakRef<LvModelProxy>> lvModels;
  glm::vec3 earnEul{20.0f, 0.0f, 0.0f};  // world Euler angles of the earning text, degrees
  glm::vec3 earnScale{1.5f, 1.5f, 1.5f}; // scale of the earning text
  bool m_resolved = false;
};

} // namespace game
