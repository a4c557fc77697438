/*
 * Runs a porter in two halves: ChangeState performs what happens on entering a state, and
 * UpdateState checks each frame whether a timer or distance allows the next one. An entry can
 * chain into another state, so the state after ChangeState returns may differ from the one asked
 * for. SetData must supply the view first, because the entries that deal with rocks, the box or
 * the car use it unchecked.
 */
#include "game/scene/Porter.h"

#include <glm/geometric.hpp>

#include "engine/anim/TweenManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/economy/MapInfo.h"
#include "game/scene/MapView.h"
#include "game/scene/Rock.h"

namespace game {

namespace {

constexpr std::string_view kCarryPointPath = "Character_18/metarig/spine/spine.001/spine.002/spine.003/ItemPoint";
constexpr float kAtBox = 1.0f;
constexpr float kAtSellPoint = 0.75f;
constexpr float kAtWaitingPlace = 0.5f;
constexpr float kTrailFromSpeed = 2.0f;

} // namespace

void Porter::Awake() {
  m_agent = gameObject().GetComponent<engine::NavMeshAgent>();
  if (engine::Transform* body = transform().Find("Character_18")) {
    anim = body->gameObject().GetComponent<engine::Animator>();
  }
  carryPoint = transform().Find(kCarryPointPath);
  if (engine::Transform* trail = transform().Find("Trail")) {
    goFxSpeed = &trail->gameObject();
    trail->gameObject().SetActive(false);
  }
  if (engine::NavMeshAgent* agent = m_agent.Get()) {
    // The agent stays off until SetData places the porter in a view.
    agent->SetEnabled(false);
  }
  state = PorterState::Idle;
}

void Porter::SetData(MapView* _view, int _id) {
  mapView = _view;
  id = _id;
  if (engine::NavMeshAgent* agent = m_agent.Get()) {
    agent->SetEnabled(true);
  }
}

void Porter::Trigger(std::string_view name) {
  if (engine::Animator* a = anim.Get()) {
    a->SetTrigger(name);
  }
}

void Porter::SetCarry(bool carry) {
  if (engine::Animator* a = anim.Get()) {
    a->SetBool("IsCarry", carry);
  }
}

void Porter::Destination(const glm::vec3& target) {
  if (engine::NavMeshAgent* agent = m_agent.Get()) {
    agent->SetDestination(target);
  }
}

void Porter::SetIdle() {
  if (engine::NavMeshAgent* agent = m_agent.Get()) {
    agent->SetEnabled(false);
  }
  Trigger("Idle");
}

void Porter::SetWalk() {
  // ChangeState calls this before Destination, so the agent is enabled by the time it is given a
  // target.
  if (engine::NavMeshAgent* agent = m_agent.Get()) {
    agent->SetEnabled(true);
  }
  Trigger("Move");
}

void Porter::SetWork() {
  if (engine::NavMeshAgent* agent = m_agent.Get()) {
    agent->SetEnabled(false);
  }
  Trigger("Carry");
}

// Replays only the animation and agent setting of the current state, without its entry actions, so
// no rock is claimed or thrown twice. Sell has nothing to replay because its entry moves on at
// once.
void Porter::RefreshAnim() {
  switch (state) {
  case PorterState::Idle:
  case PorterState::WaitSell: SetIdle(); break;
  case PorterState::ToWork:
  case PorterState::ToSell:
  case PorterState::ToIdle: SetWalk(); break;
  case PorterState::Work: SetWork(); break;
  case PorterState::Sell: break;
  }
}

void Porter::SetSpeed(float mul) {
  boostMul = mul;
  if (engine::NavMeshAgent* agent = m_agent.Get()) {
    // Computed from baseSpeed rather than the current speed, so repeated calls do not pile up: a
    // factor of 2 gives 10, and going back to 1 gives 5.
    agent->speed = baseSpeed * mul;
  }
  if (engine::Animator* a = anim.Get()) {
    a->SetSpeed(mul);
  }
  if (engine::GameObject* trail = goFxSpeed.Get()) {
    trail->SetActive(mul >= kTrailFromSpeed);
  }
}

void Porter::CheckDis(float dis, PorterState next) {
  const engine::NavMeshAgent* agent = m_agent.Get();
  // Measured to the agent's own destination, height included. Without an agent the porter never
  // arrives and keeps its state.
  if (agent != nullptr && glm::distance(transform().Position(), agent->Destination()) < dis) {
    ChangeState(next);
  }
}

void Porter::ChangeState(PorterState _state) {
  state = _state;
  switch (state) {
  case PorterState::Idle: SetIdle(); break;
  case PorterState::ToWork:
    if (mapView->GetMapInfo()->RockNumber() < 1) {
      ChangeState(PorterState::ToIdle);
      return;
    }
    // Claimed before the walk starts, so that no other porter sets out for the same rock.
    rock = mapView->GetMine();
    SetWalk();
    Destination(mapView->GetBoxPos());
    break;
  case PorterState::Work:
    // Without a rock there is no carrying pose; the timer in UpdateState then leads back to Idle.
    if (rock != nullptr) {
      SetWork();
      SetCarry(true);
    }
    break;
  case PorterState::ToSell:
    SetWalk();
    Destination(mapView->GetSellPos());
    break;
  case PorterState::Sell:
    // The rock stays in hand here, so the later return to Sell can still throw it.
    if (mapView->OnAnim()) {
      ChangeState(PorterState::WaitSell);
      return;
    }
    if (rock != nullptr) {
      mapView->AddCarRock(rock);
    }
    // Cleared before the chain to ToWork: with an empty box that state passes to ToIdle without
    // touching rock, and Idle would take a stale pointer for a held rock.
    rock = nullptr;
    SetCarry(false);
    ChangeState(PorterState::ToWork);
    break;
  case PorterState::WaitSell: SetIdle(); break;
  case PorterState::ToIdle:
    SetWalk();
    // Spreads porters one unit apart along x: id 0 waits at -2, id 2 at 0 and id 4 at +2 from the
    // box.
    Destination(mapView->GetBoxPos() + glm::vec3(static_cast<float>(id - 2), 0.0f, 3.0f));
    break;
  }
}

void Porter::UpdateState() {
  if (mapView == nullptr) {
    return;
  }
  const float dt = engine::Time::DeltaTime();
  switch (state) {
  case PorterState::Idle:
    if (curTimer < idleTime) {
      curTimer += dt;
      return;
    }
    // Reset even when there is nothing to do, so the porter looks again after another full
    // idleTime.
    curTimer = 0;
    if (rock != nullptr) {
      ChangeState(PorterState::ToSell);
    } else if (mapView->GetMapInfo()->RockNumber() >= 1) {
      ChangeState(PorterState::ToWork);
    }
    break;
  case PorterState::ToWork: CheckDis(kAtBox, PorterState::Work); break;
  case PorterState::Work:
    if (curTimer < workTime) {
      // The boost scales the time added, not the limit: at a factor of 2, 0.5 s of work passes in
      // 0.25 s.
      curTimer += dt * boostMul;
      return;
    }
    curTimer = 0;
    if (rock == nullptr) {
      ChangeState(PorterState::Idle);
      return;
    }
    // The rock may still be flying into the box, and a running tween would go on moving it after
    // it is in the porter's hands.
    engine::TweenManager::Default().KillAll(rock->transform(), false);
    if (carryPoint != nullptr) {
      rock->transform().SetParent(carryPoint, false);
    }
    rock->transform().SetLocalPosition(glm::vec3(0.0f));
    // Only now does the rock stop counting towards the box's capacity.
    mapView->RemoveWaitRock(rock);
    ChangeState(PorterState::ToSell);
    break;
  case PorterState::ToSell: CheckDis(kAtSellPoint, PorterState::Sell); break;
  case PorterState::Sell: break;
  case PorterState::WaitSell:
    if (curTimer < waitSellTime) {
      curTimer += dt * boostMul;
      return;
    }
    curTimer = 0;
    ChangeState(PorterState::Sell);
    break;
  case PorterState::ToIdle: CheckDis(kAtWaitingPlace, PorterState::Idle); break;
  }
}

} // namespace game
