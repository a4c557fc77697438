/*
 * Pairs a pole's segments with worker slots at construction, then fills the slots from the map and
 * shows the open rows. poleList and workerPoints grow together, so one index names both a segment
 * and its slot. A child without a workerPoint enters neither list, which moves later rows down by
 * one.
 */
#include "game/scene/Pole.h"

#include "engine/core/Log.h"
#include "game/economy/MapInfo.h"
#include "game/scene/MapView.h"

namespace game {

Pole::Pole(engine::GameObject* go) : ItemGO(go) {
  if (go == nullptr) {
    return;
  }
  for (engine::Transform* segment : go->transform().Children()) {
    engine::Transform* point = segment->Find("workerPoint");
    if (point == nullptr) {
      engine::Log::Error("Pole: the segment \"" + segment->gameObject().Name() + "\" of \"" + go->Name() +
                         "\" has no workerPoint");
      continue;
    }
    poleList.push_back(segment);
    workerPoints.push_back(std::make_unique<WorkerPoint>(&point->gameObject()));
  }
}

void Pole::SetData(int id, MapView* _view) {
  view = _view;
  const auto& workerDic = view->GetMapInfo()->WorkerDic();
  const auto slots = workerDic.find(id);
  for (int i = 0; i < PointCount(); ++i) {
    // Slots beyond the map's list, or of a pole the map does not know, are given null, which
    // replaces what they were given before.
    WorkerInfo* info = slots != workerDic.end() && i < static_cast<int>(slots->second.size())
                           ? slots->second[static_cast<size_t>(i)].get()
                           : nullptr;
    workerPoints[static_cast<size_t>(i)]->SetData(info, view);
  }
  RefreshPole();
}

void Pole::RefreshPole() {
  // Level 2 shows segments 0 and 1; without a view or map info the count is 0 and all listed
  // segments are hidden.
  const int rows = view != nullptr && view->GetMapInfo() != nullptr ? view->GetMapInfo()->Level() : 0;
  for (int i = 0; i < static_cast<int>(poleList.size()); ++i) {
    poleList[static_cast<size_t>(i)]->gameObject().SetActive(i < rows);
  }
}

void Pole::RefreshWorker() {
  for (const auto& point : workerPoints) {
    point->RefreshWorker();
  }
}

void Pole::SetSpeed(float speed) {
  for (const auto& point : workerPoints) {
    point->SetSpeed(speed);
  }
}

WorkerPoint* Pole::Point(int row) const {
  return row >= 0 && row < PointCount() ? workerPoints[static_cast<size_t>(row)].get() : nullptr;
}

} // namespace game
