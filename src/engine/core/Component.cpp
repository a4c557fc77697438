/*
 * Connects a component's own state to the scene that runs its hooks. Switching it on or off stores
 * the flag first, then reaches the scene through the owner, but only once the component is awoken
 * and its object active. Destruction is only queued here.
 */
#include "engine/core/Component.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"

namespace engine {

Component::Component() = default;

// Defined here because destroying m_routines needs the complete RoutineHost, which the header only
// forward-declares.
Component::~Component() = default;

std::string_view Component::TypeName() const { return ShortTypeName(typeid(*this)); }

Transform& Component::transform() const { return m_gameObject->transform(); }

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) {
    return;
  }
  m_enabled = enabled;
  if (m_gameObject == nullptr || !m_awoken || !m_gameObject->ActiveInHierarchy()) {
    return;
  }
  if (enabled) {
    m_gameObject->scene().ActivateComponent(*this);
  } else {
    m_gameObject->scene().DeactivateComponent(*this);
  }
  if (m_kind != 0) {
    EngineContext::Current().NotifyHierarchy(*m_gameObject, HierarchyChange::Components);
  }
}

bool Component::IsActiveAndEnabled() const {
  return m_enabled && m_gameObject != nullptr && m_gameObject->ActiveInHierarchy();
}

RoutineHost& Component::Routines() {
  if (!m_routines) {
    m_routines = std::make_unique<RoutineHost>(*this);
  }
  return *m_routines;
}

void Component::RequestDestroy() {
  // Unattached, it has no scene to queue in, so nothing is marked.
  if (m_gameObject == nullptr) {
    return;
  }
  MarkDestroyPending();
  m_gameObject->scene().QueueDestroy(*this);
}

} // namespace engine
