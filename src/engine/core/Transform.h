// Transform: where a game object is, and its place in the hierarchy.
//
// Every GameObject owns exactly one Transform (created with it, destroyed with it). Local position,
// rotation (a quaternion; Euler helpers take degrees, applied Z, then X, then Y as a Y-up engine
// expects) and scale are relative to the parent. World values are computed from the parent chain and
// cached until something above changes. Children keep the order they were added in (the sibling index),
// which is the order Find walks and the order the UI draws.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
  explicit Transform(GameObject& owner) : m_gameObject(&owner) {}
  virtual ~Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] GameObject& gameObject() const { return *m_gameObject; }

  // Hierarchy
  [[nodiscard]] Transform* Parent() const { return m_parent; }
  // worldPositionStays keeps the world placement; otherwise the local values are kept as they are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] int ChildCount() const { return static_cast<int>(m_children.size()); }
  [[nodiscard]] Transform* GetChild(int index) const;
  [[nodiscard]] const std::vector<Transform*>& Children() const { return m_children; }
  // Room for this many children without growing (a parent that takes many in play, such as the ore car).
  void ReserveChildren(int count) { m_children.reserve(static_cast<size_t>(std::max(count, 0))); }
  [[nodiscard]] int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Finds a descendant by a '/'-separated path of child names ("a/b/c"); the first match at each level.
  [[nodiscard]] Transform* Find(std::string_view path) const;
  [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;
  [[nodiscard]] Transform& Root();

  // Local placement
  [[nodiscard]] const glm::vec3& LocalPosition() const { return m_localPosition; }
  void SetLocalPosition(const glm::vec3& position);
  [[nodiscard]] const glm::quat& LocalRotation() const { return m_localRotation; }
  void SetLocalRotation(const glm::quat& rotation);
  [[nodiscard]] glm::vec3 LocalEulerAngles() const; // degrees
  void SetLocalEulerAngles(const glm::vec3& degrees);
  [[nodiscard]] const glm::vec3& LocalScale() const { return m_localScale; }
  void SetLocalScale(const glm::vec3& scale);

  // World placement
  [[nodiscard]] glm::vec3 Position() const;
  void SetPosition(const glm::vec3& position);
  [[nodiscard]] glm::quat Rotation() const;
  void SetRotation(const glm::quat& rotation);
  [[nodiscard]] glm::vec3 EulerAngles() const; // degrees
  void SetEulerAngles(const glm::vec3& degrees);
  [[nodiscard]] glm::vec3 LossyScale() const;
  [[nodiscard]] glm::vec3 Forward() const;
  [[nodiscard]] glm::vec3 Right() const;
  [[nodiscard]] glm::vec3 Up() const;
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

  [[nodiscard]] const glm::mat4& LocalToWorld() const;
  [[nodiscard]] glm::mat4 WorldToLocal() const;
  [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& local) const;
  [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  [[nodiscard]] glm::vec3 TransformDirection(const glm::vec3& local) const;

  // Euler (degrees, Z then X then Y) to quaternion and back.
  static glm::quat EulerToQuat(const glm::vec3& degrees);
  static glm::vec3 QuatToEuler(const glm::quat& rotation);

  // Changes whenever this transform's world matrix may have changed since the matrix was last read
  // (renderers cache on it: read the version, then LocalToWorld()).
  [[nodiscard]] unsigned Version() const { return m_version; }

private:
  friend class Scene;

  void MarkDirty();
  void DetachFromParent();

  GameObject* m_gameObject; // owner, outlives the transform
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;
  glm::vec3 m_localPosition{0.0f};
  glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 m_localScale{1.0f};
  mutable glm::mat4 m_localToWorld{1.0f};
  mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f}; // computed with m_localToWorld
  mutable bool m_dirty = true;
  unsigned m_version = 0;
};

} // namespace engine
