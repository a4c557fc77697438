/*
 * Turns local collider sizes into the world-space core and radius that the sweep tests use, and
 * ties enabling to membership of the contact pass. Each WorldShape starts from Placed, whose
 * matrix columns carry the axis scales as their lengths. Nothing is cached, so every call follows
 * the current transform.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/TriggerDispatch.h"

namespace engine {

namespace {

// The shape's centre and the object's local-to-world linear part (rotation and scale).
ColliderShape Placed(const Collider& collider, const glm::vec3& center, glm::mat3& linear) {
  const Transform& transform = collider.transform();
  linear = glm::mat3(transform.LocalToWorld());
  ColliderShape shape;
  shape.center = transform.TransformPoint(center);
  return shape;
}

} // namespace

Collider::Collider() = default;

// Untrack returns early for a collider OnDisable already took out, so both may run.
Collider::~Collider() { TriggerDispatch::Untrack(*this); }

void Collider::OnEnable() { TriggerDispatch::Track(*this); }

void Collider::OnDisable() { TriggerDispatch::Untrack(*this); }

void Collider::ResetMotion() { m_lastCenter = WorldShape().center; }

ColliderShape SphereCollider::WorldShape() const {
  glm::mat3 linear;
  ColliderShape shape = Placed(*this, center, linear);
  const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  shape.radius = std::max(0.0f, radius) * scale;
  return shape;
}

ColliderShape BoxCollider::WorldShape() const {
  glm::mat3 linear;
  ColliderShape shape = Placed(*this, center, linear);
  shape.axisCount = 3;
  for (int i = 0; i < 3; ++i) {
    // Size 4 under scale 0.5 gives a half-axis 1 long.
    shape.axes[i] = linear[i] * (std::max(0.0f, size[i]) * 0.5f);
  }
  return shape;
}

ColliderShape CapsuleCollider::WorldShape() const {
  glm::mat3 linear;
  ColliderShape shape = Placed(*this, center, linear);
  const float yScale = glm::length(linear[1]);
  shape.radius = std::max(0.0f, radius) * std::max(glm::length(linear[0]), glm::length(linear[2]));
  // The caps use up one radius per end: height 2, radius 0.5, unscaled, leaves 0.5.
  const float halfCore = std::max(0.0f, height * 0.5f * yScale - shape.radius);
  shape.axisCount = 1;
  // halfCore is already in world units, so the column's own length is divided out; a zero Y scale
  // has no direction.
  shape.axes[0] = yScale > 0 ? linear[1] * (halfCore / yScale) : glm::vec3(0);
  return shape;
}

} // namespace engine
