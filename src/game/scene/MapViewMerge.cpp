// The worker slots of a map view and the merge of three equal workers into one of the next level, as the
// map decides them (MapInfo::AddWorker, MapInfo::Merge): this file shows them.
//
// The merge, t in seconds from its start: 0 the main window's mask goes on, the three walk onto the merge
// stage and spin; 0.5 the stage turns three times and its places close in; 2.5 the three go, the new worker
// stands at the stage centre, diamonds fly; 3.0 it walks back to its slot; 3.5 it pushes again and the mask
// goes off. While the three were the only workers the mine stands still from 0.5 to 3.5.
#include <algorithm>
#include <map>
#include <span>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/anim/TweenManager.h"
#include "game/economy/MapInfo.h"
#include "game/economy/MapMgr.h"
#include "game/economy/WorkerInfo.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/Send.h"
#include "game/scene/MapView.h"
#include "game/scene/Worker.h"
#include "game/sdkbundle/AdManager.h"
#include "game/ui/NewWorkerWindow.h"
#include "game/ui/main/MainWindow.h"

namespace game {

namespace {

constexpr float kStepSeconds = 0.5f;
const glm::vec3 kMergeLookAt{0.0f, 0.0f, -5.0f}; // the workers turn toward the player (height: their own)

} // namespace

void MapView::RefreshPole() {
  for (const auto& [key, pole] : poleDic) {
    pole->RefreshPole();
  }
}

void MapView::RefreshWorker() {
  for (const auto& [key, pole] : poleDic) {
    pole->RefreshWorker();
  }
}

WorkerPoint* MapView::GetEmptyWorkerPoint() const {
  const WorkerInfo* slot = mapInfo != nullptr ? mapInfo->GetEmptySlot() : nullptr;
  return slot != nullptr ? slot->GetWorkerPoint() : nullptr;
}

void MapView::AddAnimal() {
  if (const WorkerInfo* slot = mapInfo != nullptr ? mapInfo->AddWorker() : nullptr) {
    if (WorkerPoint* point = slot->GetWorkerPoint()) {
      point->ShowAdded();
    } else {
      Send::SendMsg(SendType::AnimalChange, MsgArgs::Empty()); // nothing to show it in; the income still moves
    }
  }
  RefreshWorkerSpeed();
}

void MapView::MergeAnimal() { CoDelegator::StartRoutine(Merge(GetMergePoints())); }

std::vector<WorkerPoint*> MapView::GetMergePoints() const {
  std::map<int, std::vector<WorkerPoint*>> byLevel;
  for (const auto& [key, pole] : poleDic) {
    for (int row = 0; row < OpenRows(); ++row) {
      WorkerPoint* point = pole->Point(row);
      if (point != nullptr && point->ModelLevel() > 0 && point->State() != WorkerState::Merge) {
        byLevel[point->ModelLevel()].push_back(point);
      }
    }
  }
  for (int level = 1; level <= maxWorkerLevel; ++level) {
    auto group = byLevel.find(level);
    if (group != byLevel.end() && static_cast<int>(group->second.size()) >= mergeNumber) {
      std::stable_sort(group->second.begin(), group->second.end(),
                       [](const WorkerPoint* a, const WorkerPoint* b) { return Sort(a, b) < 0; });
      return std::move(group->second);
    }
  }
  return {};
}

int MapView::Sort(const WorkerPoint* a, const WorkerPoint* b) {
  const int rowA = a->Info()->Id();
  const int rowB = b->Info()->Id();
  return rowA > rowB ? 1 : rowA < rowB ? -1 : 0;
}

bool MapView::IsEmpty() const {
  for (const auto& [key, pole] : poleDic) {
    for (int row = 0; row < OpenRows(); ++row) {
      const WorkerPoint* point = pole->Point(row);
      if (point != nullptr && point->ModelLevel() > 0 && point->State() != WorkerState::Merge) {
        return false;
      }
    }
  }
  return true;
}

engine::Routine MapView::Merge(std::vector<WorkerPoint*> list) {
  if (static_cast<int>(list.size()) < mergeNumber || !mergeStage.Holds(static_cast<size_t>(mergeNumber))) {
    co_return;
  }
  MainWindow::Instance().SetMerge(true);
  mergeStage.Open();
  const auto merging = std::span(list).first(static_cast<size_t>(mergeNumber));
  for (WorkerPoint* point : merging) {
    point->ChangeState(WorkerState::Merge);
    if (Worker* unit = point->GetWorker()) {
      const glm::vec3 at = unit->transform().Position();
      unit->transform().LookAt(glm::vec3(kMergeLookAt.x, at.y, kMergeLookAt.z));
      unit->SetVictory();
    }
  }
  for (size_t j = 0; j < merging.size(); ++j) {
    if (Worker* unit = merging[j]->GetWorker()) {
      engine::Transform& t = unit->transform();
      t.SetParent(mergeStage.Place(j), true);
      engine::Tweens::LocalMove(t, glm::vec3(0.0f), kStepSeconds);
      engine::Tweens::LocalRotate(t, glm::vec3(0.0f), kStepSeconds);
      unit->StartRotate();
    }
  }
  isEmpty = IsEmpty();
  co_await engine::WaitForSeconds(kStepSeconds);
  co_await mergeStage.Turn();

  std::vector<WorkerInfo*> slots;
  for (const WorkerPoint* point : merging) {
    slots.push_back(point->Info());
  }
  const MapInfo::MergeResult merged = mapInfo->Merge(slots);
  const int newLevel = merged.level;
  for (WorkerPoint* point : merging) {
    if (Worker* unit = point->GetWorker()) {
      unit->EndRotate();
    }
    point->ClearShown();
    point->ChangeState(WorkerState::Idle);
  }
  // The new worker's slot has a point unless the template lacks that pole (logged when the view was built).
  WorkerPoint* target = merged.slot->GetWorkerPoint();
  Worker* unit = nullptr;
  if (target != nullptr) {
    target->ShowMerged(mergeStage.Root());
    unit = target->GetWorker();
  }
  MainWindow::Instance().ShowFlyDiamond(newLevel);
  if (unit != nullptr) {
    unit->transform().SetParent(mergeStage.Root(), true);
  }
  co_await engine::WaitForSeconds(kStepSeconds);

  if (target != nullptr) {
    if (Worker* shown = target->GetWorker()) {
      shown->transform().SetParent(target->GetTrans(), true);
    }
    target->Back();
  }
  co_await engine::WaitForSeconds(kStepSeconds);

  isEmpty = false;
  if (target != nullptr) {
    target->ChangeState(WorkerState::Idle);
    if (Worker* shown = target->GetWorker()) {
      shown->SetPush();
    }
  }
  Send::SendMsg(SendType::AnimalChange, MsgArgs::Empty());
  MainWindow::Instance().SetMerge(false);
  if (MapMgr::Instance().IsNewAnimal(newLevel)) {
    NewWorkerWindow::Instance().OpenWindow(newLevel);
  }
  AdManager::Instance().ShowInterstitialAD();
  MainWindow::Instance().RefreshPerSecondIncome();
  RefreshWorkerSpeed();
}

} // namespace game
