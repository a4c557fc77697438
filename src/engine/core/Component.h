// Component: behaviour attached to a GameObject.
//
// Life cycle, driven by the Scene (the one order, written down once):
//   Awake       when the component is created on an object that is active in the hierarchy, or else at
//               the object's first activation. Called once, whether or not the component is enabled.
//   OnEnable    after Awake, and each time the component becomes enabled while active in the hierarchy.
//   Start       once, before the component's first Update (at the start of the update phase of the
//               first frame in which it is enabled and active).
//   Update      every frame while enabled and active in the hierarchy, in creation order.
//   OnDisable   when it is disabled or its object leaves the active hierarchy, and before OnDestroy.
//   OnDestroy   when it (or its object) is destroyed at the end of the frame, if it was ever awoken.
//   OnTriggerEnter   once when a trigger contact starts, to every enabled component of both objects, in
//               the TriggerContacts phase (engine/physics/TriggerDispatch.h).
//   OnApplicationPause / OnApplicationFocus / OnApplicationQuit   app events from the host, to every
//               awoken component of the scene.
// A component is owned by its GameObject. Add components with GameObject::AddComponent<T>().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class Collider;
class GameObject;
class RoutineHost;
class Transform;

class Component : public Object {
public:
  Component();
  ~Component() override;

  [[nodiscard]] GameObject& gameObject() const { return *m_gameObject; }
  [[nodiscard]] Transform& transform() const;
  // The owner, or null while the component is not attached yet (a template's fields are set before).
  [[nodiscard]] GameObject* OwnerIfAttached() const { return m_gameObject; }

  [[nodiscard]] bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  [[nodiscard]] bool IsActiveAndEnabled() const;

  // Type name used in logs and templates: the registered name where there is one, else the class name.
  [[nodiscard]] virtual std::string_view TypeName() const;

  // The class of this component as one module's walks tell it apart, without a type test: 0 for none,
  // else a value below 16 that the module owns (the UI toolkit's roles, engine/ui/UiKind.h). Set once by
  // the constructors of the module's base classes, so it is known before the component is attached.
  [[nodiscard]] std::uint8_t Kind() const { return m_kind; }

  // Routines this component runs (created when the first routine starts; see Routine.h).
  RoutineHost& Routines();
  [[nodiscard]] RoutineHost* RoutinesIfAny() const { return m_routines.get(); }

protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // Once a frame while enabled and active. A type without an Update of its own is not called again: this
  // base marks it the first time, and the scene drops every component of that type from the components it
  // updates (most components of a scene are parts, models and colliders).
  virtual void Update() { m_hasUpdate = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  void RequestDestroy() override;
  void SetKind(std::uint8_t kind) { m_kind = kind; } // constructors only, kind < 16

private:
  friend class GameObject;
  friend class Scene;
  friend class TriggerDispatch;

  GameObject* m_gameObject = nullptr; // set before Awake, never null afterwards
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_enabledHookActive = false; // OnEnable delivered and OnDisable not yet
  bool m_hasUpdate = true;          // false once the base Update ran
  int m_updaterIndex = -1;          // slot in the scene's list of components it calls Update on
  int m_sceneIndex = -1;            // slot in the scene's list of all its components
  std::uint8_t m_kind = 0;          // see Kind()
  std::unique_ptr<RoutineHost> m_routines;
};

} // namespace engine
