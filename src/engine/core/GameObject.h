// GameObject: a named node of the scene with a Transform and components.
//
// The Scene owns every GameObject (create them with GameObject::Create or Scene::CreateGameObject);
// a GameObject owns its Transform and its components. ActiveSelf is the object's own flag; it is active
// in the hierarchy when it and all its ancestors are active. Activation changes run the components'
// OnEnable / OnDisable (and a first Awake) immediately, top-down, before SetActive returns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
  // Creates an active object in the active scene, under parent (world placement at the origin).
  static GameObject& Create(std::string name, Transform* parent = nullptr);

  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  [[nodiscard]] Transform& transform() const { return *m_transform; }
  [[nodiscard]] Scene& scene() const { return *m_scene; }

  [[nodiscard]] const std::string& Tag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return m_tag == tag; }
  [[nodiscard]] int Layer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }

  [[nodiscard]] bool ActiveSelf() const { return m_activeSelf; }
  [[nodiscard]] bool ActiveInHierarchy() const { return m_activeInHierarchy; }
  void SetActive(bool active);

  // Adds a component; Awake and OnEnable run at once when this object is active in the hierarchy.
  template <typename T, typename... Args> T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
  }
  // Takes ownership of a component built elsewhere (templates build components by type name).
  Component& AttachComponent(std::unique_ptr<Component> component);

  // The first component of type T, or null. Components pending destruction still count.
  template <typename T> [[nodiscard]] T* GetComponent() const {
    for (const auto& component : m_components) {
      if (auto* typed = dynamic_cast<T*>(component.get())) {
        return typed;
      }
    }
    return nullptr;
  }
  template <typename T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> [[nodiscard]] T* GetComponentInParent() const;
  template <typename T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
  // Whether a component of this kind (Component::Kind, 1..15) was ever attached here: a cheap "maybe" for
  // walks that look for one kind (it stays set after such a component is destroyed).
  [[nodiscard]] bool MayHaveKind(std::uint8_t kind) const { return (m_kinds & (1u << kind)) != 0; }
  // The first component of that kind, or null.
  [[nodiscard]] Component* FindKind(std::uint8_t kind) const;

  // Kept alive across scene loads (only meaningful on root objects).
  [[nodiscard]] bool SurvivesSceneLoad() const { return m_survivesSceneLoad; }

protected:
  void RequestDestroy() override;

private:
  friend class Scene;
  friend class Transform;

  void OnParentChanged();
  void RemoveComponent(Component& component);

  Scene* m_scene;
  std::unique_ptr<Transform> m_transform;
  std::vector<std::unique_ptr<Component>> m_components;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = false; // set by the scene once the object is placed
  bool m_survivesSceneLoad = false;
  std::uint16_t m_kinds = 0; // bit k: a component of kind k was attached
};

template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !m_activeInHierarchy) {
    return nullptr;
  }
  if (T* own = GetComponent<T>()) {
    return own;
  }
  for (Transform* child : m_transform->Children()) {
    if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
      return found;
    }
  }
  return nullptr;
}

template <typename T> T* GameObject::GetComponentInParent() const {
  for (Transform* t = m_transform.get(); t != nullptr; t = t->Parent()) {
    if (T* found = t->gameObject().GetComponent<T>()) {
      return found;
    }
  }
  return nullptr;
}

template <typename T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !m_activeInHierarchy) {
    return;
  }
  for (const auto& component : m_components) {
    if (auto* typed = dynamic_cast<T*>(component.get())) {
      out.push_back(typed);
    }
  }
  for (Transform* child : m_transform->Children()) {
    child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
}

} // namespace engine
