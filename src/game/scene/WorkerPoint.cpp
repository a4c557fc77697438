/*
 * Keeps the pooled unit in one slot in step with the slot's model. SetData binds the model first;
 * the refresh and show methods then copy its level into `level` and take, replace or return the
 * unit to match. `level` and `speed` outlive the unit, so a newly taken one can be dressed and
 * timed from them.
 */
#include "game/scene/WorkerPoint.h"

#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/TweenManager.h"
#include "engine/physics/Collider.h"
#include "game/economy/WorkerInfo.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/ParticleMgr.h"
#include "game/frame/Send.h"
#include "game/frame/Util.h"
#include "game/scene/Worker.h"

namespace game {

namespace {

constexpr float kBackSeconds = 0.5f;

// A unit set down somewhere new starts its contacts there: the jump is not a walk past the income lines.
void RestartContacts(engine::GameObject& unit) {
  std::vector<engine::Collider*> colliders;
  unit.GetComponentsInChildren(colliders, true);
  for (engine::Collider* collider : colliders) {
    collider->ResetMotion();
  }
}

} // namespace

WorkerPoint::WorkerPoint(engine::GameObject* go) : ItemGO(go), Trans(go != nullptr ? &go->transform() : nullptr) {}

void WorkerPoint::SetData(WorkerInfo* _info, MapView* _mapView) {
  info = _info;
  mapView = _mapView;
  if (info != nullptr) {
    info->SetWorkerPoint(this);
  }
  // No unit is made here. The levels now agree, so the next RefreshWorker creates one because the
  // unit is missing, not because the level differs.
  level = ModelLevel();
}

int WorkerPoint::ModelLevel() const { return info != nullptr ? info->Level() : 0; }

Worker* WorkerPoint::GetWorker() const { return worker.Get(); }

// Overwrites `worker` without recycling the unit it held, so the slot must be empty before this is
// called.
Worker* WorkerPoint::TakeUnit() {
  if (Trans == nullptr) {
    return nullptr;
  }
  engine::GameObject* go = ObjectPool::Instance().GetGO("Worker", "Lv", Trans, false);
  if (go == nullptr) {
    return nullptr;
  }
  Worker& unit = Util::AddMissingComponent<Worker>(*go);
  // A pooled unit may still point at the model of the slot it served before, and its income passes
  // are paid through this pointer.
  unit.info = info;
  worker = &unit;
  return &unit;
}

void WorkerPoint::RecycleWorker() {
  if (Worker* unit = worker.Get()) {
    ObjectPool::Instance().Recycle(&unit->gameObject(), true);
  }
  worker = nullptr;
}

void WorkerPoint::CreateWorker() {
  Worker* unit = TakeUnit();
  if (unit == nullptr) {
    return;
  }
  engine::Transform& t = unit->transform();
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalEulerAngles(glm::vec3(0.0f));
  // Must follow the placement, or contacts would start from the old position.
  RestartContacts(unit->gameObject());
  unit->ChangeLV(level);
  unit->SetPush();
  unit->SetSpeed(speed);
}

// Shown 2 and model 3 swaps the unit; equal levels only fill a missing one; model 0 returns it to
// the pool.
void WorkerPoint::RefreshWorker() {
  const int modelLevel = ModelLevel();
  if (modelLevel > 0) {
    if (modelLevel != level) {
      // The unit is made in the model's level (the shown level follows the model before the unit is made).
      RecycleWorker();
      level = modelLevel;
      CreateWorker();
    } else if (worker.Get() == nullptr) {
      CreateWorker();
    }
  } else if (worker.Get() != nullptr) {
    RecycleWorker();
  }
  level = modelLevel;
  if (Worker* unit = worker.Get()) {
    // Also reaches a unit that was kept, such as one left idle by ShowMerged.
    unit->SetPush();
  }
}

void WorkerPoint::ShowAdded() {
  level = ModelLevel();
  CreateWorker();
  Send::SendMsg(SendType::AnimalChange, MsgArgs::Empty());
  if (Trans != nullptr) {
    ParticleMgr::Instance().CreateParticle(ParticleType::Fx_smoke, Trans, glm::vec3(0.0f));
  }
}

// Does not use CreateWorker because the unit stands idle at the target, in world space. It is
// still parented to the slot, which lets Back bring it home. With a null target it stays where the
// pool put it.
void WorkerPoint::ShowMerged(engine::Transform* target) {
  level = ModelLevel();
  RecycleWorker();
  Worker* unit = TakeUnit();
  if (unit == nullptr) {
    return;
  }
  engine::Transform& t = unit->transform();
  if (target != nullptr) {
    t.SetPosition(target->Position());
  }
  t.SetEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f));
  t.SetLocalScale(glm::vec3(1.0f));
  RestartContacts(unit->gameObject());
  unit->ChangeLV(level);
  unit->SetIdle();
  unit->SetSpeed(speed);
}

void WorkerPoint::Back() {
  if (Worker* unit = worker.Get()) {
    // The slot is the parent, so local zero is the slot's own position and facing.
    engine::Tweens::LocalMove(unit->transform(), glm::vec3(0.0f), kBackSeconds).SetEase(engine::Ease::Linear);
    engine::Tweens::LocalRotate(unit->transform(), glm::vec3(0.0f), kBackSeconds).SetEase(engine::Ease::Linear);
  }
}

void WorkerPoint::ClearShown() {
  RecycleWorker();
  // Zero differs from any occupied level, so a later RefreshWorker builds a fresh unit.
  level = 0;
}

void WorkerPoint::SetSpeed(float _speed) {
  // Stored even for an empty slot: a unit created while the speed is 0 starts out standing still.
  speed = _speed;
  if (Worker* unit = worker.Get()) {
    unit->SetSpeed(_speed);
  }
}

} // namespace game
