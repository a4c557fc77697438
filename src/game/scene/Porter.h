// Porter: a walking unit that carries ore from the box to the car. Template "Porter" (pool folder "Worker"),
// made by its map's view up to the map's porter count and driven by the view every frame while the view is
// current (m_Update). A small state machine over the unit's walking agent:
//
//   Idle      every idleTime (1 s, not scaled): a held rock -> ToSell; a rock in the box -> ToWork
//   ToWork    claims the box's top rock and walks to the box; no rock left -> ToIdle    (arrives within 1)
//   Work      picks the rock up after workTime (0.5 s / speed): the rock jumps to the carry point -> ToSell
//   ToSell    walks to the sell point                                                    (arrives within 0.75)
//   Sell      throws the rock into the car -> ToWork; while the car is being exchanged -> WaitSell
//   WaitSell  retries every waitSellTime (1 s / speed); the new car's arrival releases it at once
//   ToIdle    walks to its waiting place, box + (id - 2, 0, 3)                           (arrives within 0.5)
// One timer serves the timed states; it is reset only when a timed state ends by it, so time spent in
// WaitSell before a release counts toward the next timed state. SetSpeed(mul): agent speed 5 * mul, animation
// speed mul, the trail from 2 on. The run's thread only.
#pragma once

#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/resources/ComponentRegistry.h"

namespace game {

class MapView;
class Rock;

enum class PorterState { Idle = 0, ToWork = 1, Work = 2, ToSell = 3, Sell = 4, WaitSell = 5, ToIdle = 6 };

class Porter : public engine::RegisteredComponent<Porter> {
public:
  static constexpr std::string_view kTypeName = "Porter";
  static void DescribeFields(engine::FieldTable<Porter>& fields) {
    fields.Field("baseSpeed", &Porter::baseSpeed).Range(0, 100);
    fields.Field("idleTime", &Porter::idleTime).Range(0, 60);
    fields.Field("workTime", &Porter::workTime).Range(0, 60);
    fields.Field("waitSellTime", &Porter::waitSellTime).Range(0, 60);
  }

  void SetData(MapView* _view, int _id);
  void m_Update() { UpdateState(); }
  void UpdateState();
  void ChangeState(PorterState _state);
  void CheckDis(float dis, PorterState next);
  void SetIdle();
  void SetWalk();
  void SetWork();
  void RefreshAnim();
  void SetSpeed(float mul);

  [[nodiscard]] PorterState State() const { return state; }
  [[nodiscard]] Rock* HeldRock() const { return rock; }
  [[nodiscard]] int Id() const { return id; }
  [[nodiscard]] float CurTimer() const { return curTimer; }
  [[nodiscard]] float BoostMul() const { return boostMul; }
  [[nodiscard]] engine::NavMeshAgent* Agent() const { return m_agent.Get(); }

private:
  void Awake() override;
  void Destination(const glm::vec3& target);
  void Trigger(std::string_view name);
  void SetCarry(bool carry);

  engine::WeakRef<engine::Animator> anim;
  PorterState state = PorterState::Idle;
  MapView* mapView = nullptr;
  engine::Transform* carryPoint = nullptr;
  engine::WeakRef<engine::NavMeshAgent> m_agent;
  float baseSpeed = 5.0f;
  float clickMul = 1.0f;
  float boostMul = 1.0f;
  float idleTime = 1.0f;
  float workTime = 0.5f;
  float sellTime = 0.5f;
  float waitSellTime = 1.0f;
  float curTimer = 0.0f;
  Rock* rock = nullptr;
  engine::WeakRef<engine::GameObject> goFxSpeed;
  int id = 0;
};

} // namespace game
