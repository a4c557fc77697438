// Pole: one beam of the millstone and its worker slots, one per segment (row). Segment i shows while the
// map has more than i rows open; the slots of pole k show the map's pole k (MapInfo::WorkerDic). The
// view owns its poles; the run's thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/scene/WorkerPoint.h"

namespace game {

class MapView;

class Pole {
public:
  // Reads the segments (the pole's children in order) and the "workerPoint" under each.
  explicit Pole(engine::GameObject* go);

  void SetData(int id, MapView* _view);
  void RefreshPole();
  void RefreshWorker();
  void SetSpeed(float speed);

  // The slot of row `row` (0-based), or null when the pole has fewer segments.
  [[nodiscard]] WorkerPoint* Point(int row) const;
  [[nodiscard]] int PointCount() const { return static_cast<int>(workerPoints.size()); }

private:
  engine::WeakRef<engine::GameObject> ItemGO;
  std::vector<engine::Transform*> poleList;
  std::vector<std::unique_ptr<WorkerPoint>> workerPoints;
  MapView* view = nullptr;
};

} // namespace game
