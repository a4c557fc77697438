// Worker: the unit that stands in a millstone slot, pushes its pole round and earns gold each time it
// passes an income line. Taken from the pool as "Lv" (pool folder "Worker") and given back when its slot
// empties or its level changes; whoever takes it sets everything below again (position, angles, level,
// info, animation, speed).
//
//   SetIdle() / SetPush() / SetVictory()   the animator triggers "Idle", "Push", "Victory"
//   ChangeLV(lv)        the last step of placing a unit: its collider's contacts start from where it is
//                       now (not along the jump from the pool); the body wears the material "Lv <lv>" from the asset
//                       folder "Materials" (one shared material per level and run; a missing or bad asset is logged
//                       once and the body keeps what it wears), and the unit takes that level's look from its template:
//                       `levelScale[lv - 1]` on the animated model, only `looks[lv - 1]` shown (the
//                       accessories of that level), the badge's text the level number
//   StartRotate() / EndRotate()   the spin of the merge stage: while on, its local Euler angles are
//                       `eul`, which grows by `add` degrees per second (720 about y), from zero
//   SetSpeed(speed)     animator speed; the speed trail shows exactly when speed >= 2
//   OnTriggerEnter      a collider tagged "Income": gold += info's pass income x the income boost, and a
//                       floating "+e" 2 units over the unit, turned to earnEul (EarnTexts: the passes of one
//                       line, the marker's parent, merge, and the map, its root, keeps a few texts at a time)
// Children it finds when it wakes: "Character_18" (the Animator), "Trail" (deactivated); and on first use
// "Character_18/Character_18" (the body's MeshRenderer, made by the body's model after this wakes). Every body part
// under "Character_18" that shares the body's material when the first level is set wears the level material with it, so
// the fur changes colour and the eyes do not. The badge (a field) turns to face the main camera each frame. `info` is
// the slot's model, set by the slot, not owned. Where frames are drawn, the workers' badges are sized and kept apart
// each frame (WorkerBadges). The run's thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace engine {
class Collider;
class Material;
} // namespace engine

namespace game {

class WorkerInfo;

class Worker : public engine::RegisteredComponent<Worker> {
public:
  static constexpr std::string_view kTypeName = "Worker";
  static void DescribeFields(engine::FieldTable<Worker>& fields);

  void SetIdle();
  void SetPush();
  void SetVictory();
  void ChangeLV(int lv);
  void StartRotate();
  void EndRotate();
  void SetSpeed(float speed);

  // The level material ("Lv <lv>" from "Materials") of this run; null (logged once) when unusable.
  [[nodiscard]] static std::shared_ptr<engine::Material> LevelMaterial(int lv);

  WorkerInfo* info = nullptr; // the slot's model, set by the slot; not owned

  [[nodiscard]] bool IsRotating() const { return isRotate; }
  [[nodiscard]] engine::MeshRenderer* Body() const; // the body's renderer (its model makes it when it wakes)
  [[nodiscard]] engine::Animator* Anim() const { return anim.Get(); }
  [[nodiscard]] engine::GameObject* SpeedTrail() const { return goFxSpeed.Get(); }
  [[nodiscard]] engine::GameObject* Badge() const { return m_badge.Get(); }
  [[nodiscard]] engine::Text* BadgeText() const { return m_badgeText.Get(); }

private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void ShowLevelLook(int lv);
  void FaceBadgeToCamera(); // only where frames are drawn: the badge is looks only

  mutable engine::WeakRef<engine::MeshRenderer> renderer; // found on first use
  engine::WeakRef<engine::Animator> anim;
  engine::WeakRef<engine::GameObject> goFxSpeed;
  bool isRotate = false;
  glm::vec3 eul{0, 0, 0};
  glm::vec3 add{0, 720, 0};     // degrees per second of the merge-stage spin
  glm::vec3 earnEul{50, 0, 0};  // world Euler angles of the earning text, degrees
  glm::vec3 earnScale{1, 1, 1}; // scale of the earning text
  // The level look, set by the template ("levelScale", "looks", "badge", "badgeText").
  std::vector<float> m_levelScale; // uniform scale of "Character_18" per level (index lv - 1), > 0; missing: 1
  std::vector<engine::WeakRef<engine::GameObject>> m_looks; // per level (index lv - 1): shown at that level only
  engine::WeakRef<engine::GameObject> m_badge;              // turned to the camera; null for none
  engine::WeakRef<engine::Text> m_badgeText;                // shows the level number; null for none

  std::vector<engine::WeakRef<engine::MeshRenderer>> m_furRenderers; // wear the level material with the body
  bool m_furCollected = false;
  int m_badgeLevel = 0; // the level the badge text shows
};

} // namespace game
