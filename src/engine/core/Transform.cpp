/*
 * Keeps a tree of placements: each node stores position, rotation and scale relative to its
 * parent, and world values are derived from these on demand. Changing a placement ends in
 * MarkDirty, which flags the node and its descendants; LocalToWorld later rebuilds a flagged
 * node's matrix and rotation, asking its parent to do the same first. World setters convert into
 * the parent's space and then go through the local ones. Changes of parent or sibling order are
 * also reported to the EngineContext.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) {
    return nullptr;
  }
  return m_children[static_cast<size_t>(index)];
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent) {
    return;
  }
  if (parent == this || (parent != nullptr && parent->IsChildOf(*this))) {
    return; // would make a cycle
  }
  // Read before the links change, since afterwards these would be computed through the new parent.
  const glm::vec3 worldPosition = Position();
  const glm::quat worldRotation = Rotation();
  const glm::vec3 worldScale = LossyScale();
  const EngineContext& context = EngineContext::Current();
  if (m_parent != nullptr) {
    // Sent while the old parent link still stands; the notice at the end follows the move.
    context.NotifyHierarchy(*m_gameObject, HierarchyChange::Parent);
  }
  DetachFromParent();
  m_parent = parent;
  if (m_parent != nullptr) {
    m_parent->m_children.push_back(this);
  }
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    const glm::vec3 parentScale = m_parent != nullptr ? m_parent->LossyScale() : glm::vec3(1.0f);
    // Where the parent's scale is 0 there is no quotient, so the world scale is kept as the local
    // one. Otherwise 2 under a parent of 4 gives 0.5.
    auto divide = [](float a, float b) { return b == 0.0f ? a : a / b; };
    m_localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                    divide(worldScale.z, parentScale.z)};
  }
  // With worldPositionStays false no setter has run, so this is what drops the matrix cached under
  // the old parent.
  MarkDirty();
  m_gameObject->OnParentChanged();
  context.NotifyHierarchy(*m_gameObject, HierarchyChange::Parent);
}

// Only unlinks: it marks nothing dirty and sends no notice, which SetParent does itself around the
// relinking.
void Transform::DetachFromParent() {
  if (m_parent == nullptr) {
    return;
  }
  auto& siblings = m_parent->m_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  m_parent = nullptr;
}

int Transform::SiblingIndex() const {
  if (m_parent == nullptr) {
    return 0;
  }
  const auto& siblings = m_parent->m_children;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (m_parent == nullptr) {
    return;
  }
  auto& siblings = m_parent->m_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  // Clamped after the removal, so with three children the last slot is 2, and the 3 that
  // SetAsLastSibling passes lands there.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  EngineContext::Current().NotifyHierarchy(*m_gameObject, HierarchyChange::Siblings);
}

void Transform::SetAsLastSibling() {
  if (m_parent != nullptr) {
    SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
  }
}

// Goes down one level per name, taking the first child that matches and not going back to try a
// later one of the same name. An empty path gives this transform, so "a/" finds the same as "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty() && current != nullptr) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (const Transform* child : current->m_children) {
      if (child->m_gameObject->Name() == name) {
        next = child;
        break;
      }
    }
    current = next;
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->m_parent) {
    if (t == &ancestor) {
      return true;
    }
  }
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->m_parent != nullptr) {
    t = t->m_parent;
  }
  return *t;
}

void Transform::SetLocalPosition(const glm::vec3& position) {
  m_localPosition = position;
  MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
  // Kept at unit length so that the matrix built from it stays a pure rotation.
  m_localRotation = glm::normalize(rotation);
  MarkDirty();
}

glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(m_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

void Transform::SetLocalScale(const glm::vec3& scale) {
  m_localScale = scale;
  MarkDirty();
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

void Transform::SetPosition(const glm::vec3& position) {
  SetLocalPosition(m_parent != nullptr ? m_parent->InverseTransformPoint(position) : position);
}

glm::quat Transform::Rotation() const {
  static_cast<void>(LocalToWorld()); // brings the cached world rotation up to date with the matrix
  return m_worldRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
  SetLocalRotation(m_parent != nullptr ? glm::inverse(m_parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

// Multiplies the scales axis by axis up the chain and ignores rotations, so under a rotated,
// unevenly scaled parent it is an approximation.
glm::vec3 Transform::LossyScale() const {
  return m_parent != nullptr ? m_parent->LossyScale() * m_localScale : m_localScale;
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 direction = worldTarget - Position();
  // A target at the same place gives no direction to normalize, so the rotation stays as it was.
  if (glm::length(direction) < 1e-6f) {
    return;
  }
  // glm::quatLookAt looks down -Z; our forward is +Z.
  SetRotation(glm::quatLookAtLH(glm::normalize(direction), worldUp));
}

const glm::mat4& Transform::LocalToWorld() const {
  if (m_dirty) {
    // translate * rotate * scale, and the parent's matrix times that, written out without the products by
    // the constant 0s and 1s of placement matrices: this runs for every moved part of every frame.
    glm::mat4 local = glm::mat4_cast(m_localRotation);
    local[0] *= m_localScale.x;
    local[1] *= m_localScale.y;
    local[2] *= m_localScale.z;
    local[3] = glm::vec4(m_localPosition, 1.0f);
    if (m_parent != nullptr) {
      const glm::mat4& parent = m_parent->LocalToWorld();
      for (int column = 0; column < 4; ++column) {
        const glm::vec4& l = local[column];
        // l.w is left out: it is 0 for the first three columns and 1 for the fourth, whose share
        // of parent[3] is added after the loop.
        m_localToWorld[column] = parent[0] * l.x + parent[1] * l.y + parent[2] * l.z;
      }
      m_localToWorld[3] += parent[3];
      // The parent's field can be read directly because LocalToWorld has just brought it up to
      // date.
      m_worldRotation = m_parent->m_worldRotation * m_localRotation;
    } else {
      m_localToWorld = local;
      m_worldRotation = m_localRotation;
    }
    m_dirty = false;
  }
  return m_localToWorld;
}

glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // The rightmost factor acts first: z, then x, then y. QuatToEuler relies on this order.
  return qy * qx * qz;
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
  // Inverse of qy * qx * qz. Angles come back in [0, 360).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the value just past 1, where asin gives NaN.
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y;
  float z;
  // Beyond about 89.2 degrees of x, up or down, y and z turn about nearly the same axis and the
  // arguments of both atan2 calls approach 0. The other branch puts the whole turn into y: x 90, y
  // 50, z 20 comes back as 90, 30, 0.
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) {
      w += 360.0f;
    }
    // A tiny negative angle such as -0.0001 has become 359.9999 by now; it is returned as 0, so
    // rounding noise around 0 does not read as a full turn.
    return w >= 359.9995f ? 0.0f : w;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

void Transform::MarkDirty() {
  ++m_version;
  if (m_dirty) {
    // Its children are dirty already: reading a child's matrix reads (and cleans) its parents first, so
    // a dirty transform never has a clean descendant. A turning wheel that carries hundreds of parts, whose
    // animations move them too, then walks its subtree once per frame instead of once per change.
    return;
  }
  m_dirty = true;
  for (Transform* child : m_children) {
    child->MarkDirty();
  }
}

} // namespace engine
