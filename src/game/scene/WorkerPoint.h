// WorkerPoint: one worker slot of the millstone, the "workerPoint" object of a pole segment, and the unit
// standing in it. It shows its WorkerInfo and never writes it: a slot of level 0 is empty, a slot of level 1 ... 9
// holds one worker ("Lv" from the pool folder "Worker") parented to the slot and pushing.
//
//   SetData(info, view)  binds the slot's model (and tells the model which slot shows it)
//   RefreshWorker()      makes the unit match the model level: made, replaced or taken away
//   ShowAdded()          a bought worker (the map has written its level): a unit, AnimalChange, a puff of smoke
//   ShowMerged(t)        the merge's result (the map has written its level): a new unit standing at t, facing
//                        the camera
//   Back()               the unit walks back to the slot (0.5 s)
//   ClearShown()         a merged-away worker (the map has emptied its slot): the unit goes back to the pool
//   SetSpeed(s)          the speed multiplier for this slot's units (0 while the mine stands still)
// A unit placed by a jump (taken from the pool, set down at the merge stage) starts its contacts from
// where it is put, so the jump itself never passes an income line. The view owns its slots; the run's
// thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class MapView;
class Worker;
class WorkerInfo;

enum class WorkerState { Idle = 0, InUse = 1, Merge = 2 };

class WorkerPoint {
public:
  explicit WorkerPoint(engine::GameObject* go);
  WorkerPoint(const WorkerPoint&) = delete;
  WorkerPoint& operator=(const WorkerPoint&) = delete;

  void SetData(WorkerInfo* _info, MapView* _mapView);
  void RefreshWorker();
  void CreateWorker();
  void ShowAdded();
  void ShowMerged(engine::Transform* target);
  void Back();
  void ClearShown();
  void ChangeState(WorkerState _state) { state = _state; }
  void SetSpeed(float _speed);

  [[nodiscard]] engine::Transform* GetTrans() const { return Trans; }
  [[nodiscard]] WorkerInfo* Info() const { return info; }
  // The model level; 0 for a slot without a model.
  [[nodiscard]] int ModelLevel() const;
  [[nodiscard]] Worker* GetWorker() const;
  [[nodiscard]] int Level() const { return level; }
  [[nodiscard]] WorkerState State() const { return state; }
  [[nodiscard]] float Speed() const { return speed; }

private:
  // Takes a unit from the pool into this slot; null (the pool has logged why) when the template is missing.
  Worker* TakeUnit();
  void RecycleWorker();

  engine::WeakRef<engine::GameObject> ItemGO;
  engine::Transform* Trans = nullptr;
  WorkerInfo* info = nullptr;
  MapView* mapView = nullptr;
  engine::WeakRef<Worker> worker;
  int level = 0;
  WorkerState state = WorkerState::Idle;
  float speed = 1.0f;
};

} // namespace game
