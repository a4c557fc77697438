// MapView: the 3D view of one map (mine), a plain object around the scene object made from the map's
// template ("Map_1", "Map_2"). It finds its parts once, by child path, and shows what the map model does:
//
//   surface   the millstone turns while the mine works (30 degrees a second times the speed factor, 0.3 of it
//             while the ore box is full); its poles carry the worker slots (Pole, WorkerPoint); the
//             income lines light one marker per income level; the merge stage (MergeStage) spins three workers into
//             one.
//   ore       a produced rock starts on floor 1, rises through the shaft, arcs past the millstone into the
//             factory, runs along the conveyor and lands in the box; porters claim it (GetMine), pick it
//             up (RemoveWaitRock) and throw it into the car (AddCarRock); the 91st rock in the car sends it
//             away and a new one drives in (ChangeCar).
//   porters   walk ore from the box to the car (Porter), one per porter bought, made when the view is built
//             or a porter is bought, never removed.
//   floors    the factory panel (FactoryUI) and, as a part of their own (MineFloors), the floor views, the
//             drill and the earth layers that cover the floors not yet reachable.
//
// The map decides and this view shows: a worker's slot and level (MapInfo::AddWorker), a merge's result and
// diamonds (MapInfo::Merge); the view takes each rock's step on the map's OreBox as the rock makes it.
// Box slot n lies at box + ((n mod 3) * 0.2 - 0.2, 0.1 + (n div 12) * 0.3, ((n mod 12) div 3) * 0.3 - 0.5);
// car slot n at car + (-0.9 + (n mod 5) * 0.4, 1.1 + (n div 45) * 0.3, -0.5 - ((n mod 45) div 5) * 0.3).
//
// Life: MapViewMgr makes one view per map the first time the map is shown and keeps it for the run; a
// hidden view keeps its state (its journeys and tweens run on, its millstone stands). SetData may be called
// again at any time: it refreshes everything from the model and never adds a second unit. Rocks and cars
// come from the pool and go back to it. Missing parts of a template are logged once when the view is built
// and the view does without them. The run's thread only.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "game/scene/MergeStage.h"
#include "game/scene/MineFloors.h"
#include "game/scene/Pole.h"

namespace game {

class FactoryUI;
class FloorView;
class IncomeLine;
class MapInfo;
class Porter;
class Rock;

class MapView {
public:
  static constexpr int kMaxWorkerLevel = 9;
  static constexpr int kMergeNumber = 3;

  explicit MapView(engine::GameObject* go);
  ~MapView();
  MapView(const MapView&) = delete;
  MapView& operator=(const MapView&) = delete;

  void Show();
  void Hide();
  void m_Update();
  [[nodiscard]] bool CanWork() const;
  void SetData(MapInfo* info);

  // Ore flow.
  void ProductMine();
  // Makes the rocks the mine will have out at once ahead, a few a frame, once it works (MapViewOre.cpp).
  void PrepareRocks();
  engine::Routine MineMove(Rock* rock);
  void BoxAddMine(Rock* rock);
  [[nodiscard]] Rock* GetMine();
  void RemoveWaitRock(Rock* rock);
  [[nodiscard]] glm::vec3 GetBoxPos() const;
  [[nodiscard]] glm::vec3 GetSellPos() const;
  void AddCarRock(Rock* rock);
  void ChangeCar();
  void ClearCarRocks();
  void RefreshRockNumber();
  void RefreshMapUI();
  void RefreshFactoryUIState();

  // Worker slots and merging.
  void RefreshPole();
  void RefreshWorker();
  [[nodiscard]] WorkerPoint* GetEmptyWorkerPoint() const;
  void AddAnimal();
  void MergeAnimal();
  // The group to merge: every free-standing worker of the lowest level that has at least three, in row
  // order (pole order within a row); empty when there is none.
  [[nodiscard]] std::vector<WorkerPoint*> GetMergePoints() const;
  static int Sort(const WorkerPoint* a, const WorkerPoint* b);
  [[nodiscard]] bool IsEmpty() const;
  engine::Routine Merge(std::vector<WorkerPoint*> list);

  // Speed, income lines, porters; the floors under ground are a part of their own.
  void RefreshSpeed(float speed);
  void RefreshWorkerSpeed();
  [[nodiscard]] MineFloors& Floors() const { return *floors; }
  void RefreshIncomeLine();
  void ShowIncomeEffect();
  void RefreshPorter(bool isAdd);

  // Read by the manager, the porters and tests.
  [[nodiscard]] engine::GameObject* GetItemGO() const { return ItemGO.Get(); }
  [[nodiscard]] engine::Transform* GetTrans() const { return Trans; }
  [[nodiscard]] MapInfo* GetMapInfo() const { return mapInfo; }
  [[nodiscard]] FactoryUI* GetFactoryUI() const { return factoryUI.get(); }
  [[nodiscard]] const std::map<int, std::unique_ptr<Pole>>& PoleDic() const { return poleDic; }
  [[nodiscard]] const std::map<int, FloorView*>& FloorViews() const { return floors->Views(); }
  [[nodiscard]] engine::Transform* Millstone() const { return millstone; }
  [[nodiscard]] engine::Transform* Drill() const { return floors->Drill(); }
  [[nodiscard]] const std::vector<engine::Transform*>& Earths() const { return floors->Earths(); }
  [[nodiscard]] engine::Transform* MergeRoot() const { return mergeStage.Root(); }
  [[nodiscard]] engine::Transform* Car() const { return trCar; }
  [[nodiscard]] engine::Text* CapacityLabel() const { return txtCapacity.Get(); }
  [[nodiscard]] const std::vector<Porter*>& PorterList() const { return porterList; }
  [[nodiscard]] const std::vector<Rock*>& RockList() const { return rockList; }
  [[nodiscard]] const std::vector<Rock*>& BoxRocks() const { return boxRocks; }
  [[nodiscard]] const std::vector<Rock*>& WaitRocks() const { return waitRocks; }
  [[nodiscard]] const std::vector<Rock*>& CarRocks() const { return carRocks; }
  [[nodiscard]] bool IsEmptyNow() const { return isEmpty; }
  [[nodiscard]] bool OnAnim() const { return onAnim; }

private:
  // The transform at `path` under the root; logged (once per view) and null when the template lacks it.
  engine::Transform* Part(std::string_view path) const;
  [[nodiscard]] int OpenRows() const;

  engine::WeakRef<engine::GameObject> ItemGO;
  engine::Transform* Trans = nullptr;
  MapInfo* mapInfo = nullptr;
  std::unique_ptr<FactoryUI> factoryUI;
  engine::Transform* poleRoot = nullptr;
  std::map<int, std::unique_ptr<Pole>> poleDic;
  std::map<int, IncomeLine*> incomeLineDic;
  engine::Transform* millstone = nullptr;
  std::unique_ptr<MineFloors> floors;
  engine::Transform* shootPoint = nullptr;
  engine::Transform* midPoint = nullptr;
  engine::Transform* inPoint = nullptr;
  engine::Transform* createPoint = nullptr;
  engine::Transform* toBoxPoint = nullptr;
  engine::Transform* porterEnterPoint = nullptr;
  engine::Transform* porterCreatePoint = nullptr;
  engine::Transform* sellPoint = nullptr;
  engine::WeakRef<engine::Animator> animProduct;
  std::vector<Porter*> porterList; // index = porter id; pooled units that stay with the view for the run
  std::vector<Rock*> rockList;
  engine::Transform* rockRoot = nullptr;
  engine::WeakRef<engine::Text> txtCapacity;
  engine::WeakRef<engine::Animator> animBox;
  engine::WeakRef<engine::Animator> animFactory;
  std::vector<Rock*> boxRocks;
  std::vector<Rock*> waitRocks;
  std::vector<Rock*> carRocks;
  engine::Transform* trCar = nullptr;
  MergeStage mergeStage;
  int maxWorkerLevel = kMaxWorkerLevel;
  int mergeNumber = kMergeNumber;
  bool isEmpty = false;
  bool rocksPrepared = false;
  bool onAnim = false;
  std::array<glm::vec3, 4> carLeavePath;
  std::array<glm::vec3, 5> carEnterPath;
};

} // namespace game
