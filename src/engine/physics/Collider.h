// Collider: a shape on a game object that reports trigger contacts (a worker crossing an income line).
//
// Colliders take part in contacts while they are enabled and their object is active in the hierarchy (they
// join the run's contact pass in OnEnable and leave it, with every contact they were in, in OnDisable and
// when destroyed). A pair of colliders can start a contact when at least one of them is a trigger; two
// colliders on the same object never do. When a contact starts, every enabled component of both objects
// gets OnTriggerEnter(the other collider), once (TriggerDispatch.h has the order and the rules).
//
// Shapes follow their transform: the world position, rotation and scale of the object, with `center` as a
// local offset. Sizes are in the object's local units:
//   SphereCollider   radius; scaled by the largest axis of the world scale.
//   BoxCollider      size (full edge lengths); scaled and rotated per axis.
//   CapsuleCollider  radius and height (end to end, caps included) along the local Y axis; the height
//                    scales with Y, the radius with the larger of X and Z.
// A collider moved by more than walking (a pooled object placed somewhere else) calls ResetMotion, or
// the next contact pass sweeps it along the jump. The run's thread only.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Sweep.h"

namespace engine {

class Collider : public Component {
public:
  ~Collider() override;

  bool isTrigger = false; // reports contacts with any collider; two non-triggers never do
  glm::vec3 center{0};    // local offset of the shape from the object's origin, in local units

  // The shape where the collider is now, in world space.
  [[nodiscard]] virtual ColliderShape WorldShape() const = 0;
  // The next contact pass starts from where the collider is then: the jump since the last one is not swept.
  void ResetMotion();

protected:
  Collider();
  void OnEnable() override;
  void OnDisable() override;

private:
  friend class TriggerDispatch;

  glm::vec3 m_lastCenter{0}; // world centre at the last contact pass (or when it joined)
  bool m_tracked = false;    // in the run's contact pass
};

class SphereCollider final : public Collider {
public:
  [[nodiscard]] std::string_view TypeName() const override { return "SphereCollider"; }
  [[nodiscard]] ColliderShape WorldShape() const override;

  float radius = 0.5f; // local units, >= 0
};

class BoxCollider final : public Collider {
public:
  [[nodiscard]] std::string_view TypeName() const override { return "BoxCollider"; }
  [[nodiscard]] ColliderShape WorldShape() const override;

  glm::vec3 size{1}; // full edge lengths in local units, each >= 0 (a negative one counts as 0)
};

class CapsuleCollider final : public Collider {
public:
  [[nodiscard]] std::string_view TypeName() const override { return "CapsuleCollider"; }
  [[nodiscard]] ColliderShape WorldShape() const override;

  float radius = 0.5f; // local units, >= 0
  float height = 2;    // local units along Y, end to end; below 2 * radius it is a sphere
};

} // namespace engine
