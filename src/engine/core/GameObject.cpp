/*
 * Builds objects and their component lists, and passes changes of activity, parent and lifetime to
 * the owning scene. On activation and attachment the scene acts first and the hierarchy listener
 * is told afterwards, so it sees the result.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject& GameObject::Create(std::string name, Transform* parent) {
  return Scene::Active().CreateGameObject(std::move(name), parent);
}

GameObject::GameObject(Scene& scene, std::string name)
    : Object(std::move(name)), m_scene(&scene), m_transform(std::make_unique<Transform>(*this)) {}

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the transform.
  m_components.clear();
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) {
    return;
  }
  m_activeSelf = active;
  m_scene->RefreshActivation(*this);
  EngineContext::Current().NotifyHierarchy(*this, HierarchyChange::Activation);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.m_gameObject = this;
  // Kind 3 sets bit 3, adding 8 to the mask; a kind of 16 or more would be lost in the cast.
  m_kinds = static_cast<std::uint16_t>(m_kinds | (1u << ref.m_kind));
  m_components.push_back(std::move(component));
  // Owner and registration must be in place before activation, since Awake and OnEnable may reach
  // for the object and its scene.
  m_scene->Register(ref);
  if (m_activeInHierarchy) {
    m_scene->ActivateComponent(ref);
  }
  if (ref.m_kind != 0) {
    EngineContext::Current().NotifyHierarchy(*this, HierarchyChange::Components);
  }
  return ref;
}

Component* GameObject::FindKind(std::uint8_t kind) const {
  // A clear bit rules the kind out; a set one may outlast its component, so the scan can still end
  // in null.
  if (!MayHaveKind(kind)) {
    return nullptr;
  }
  for (const auto& component : m_components) {
    if (component->m_kind == kind) {
      return component.get();
    }
  }
  return nullptr;
}

void GameObject::RemoveComponent(Component& component) {
  auto it = std::find_if(m_components.begin(), m_components.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (it != m_components.end()) {
    // Erasing destroys the component, so the caller's reference dangles from here on.
    m_components.erase(it);
  }
}

void GameObject::OnParentChanged() { m_scene->OnParentChanged(*this); }

void GameObject::RequestDestroy() {
  MarkDestroyPending();
  m_scene->QueueDestroy(*this);
}

} // namespace engine
