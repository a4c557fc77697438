// Button: a pressable element — it calls its click listeners when pressed and released over it.
//
// The event system decides what a click is (EventSystem.h). The button only reacts while it is
// interactable: its own flag, no canvas group above forbidding it, enabled and active. A button that
// does not react still takes the pointer, so a disabled button over a panel does not click the panel.
// It tints its target graphic (default: the Graphic on its own object, found at Awake) by state:
//   Disabled when not interactable, Pressed while held with the pointer over it, Highlighted while the
//   pointer is over it, Normal otherwise.
// The tint changes at once (no fade). While pressed the button also sinks a little (its object drawn at
// pressScale of its scale, children with it) and comes back on release, so a press shows on any art.
// Listeners run inside the click; see UiEvent.h for what they may do
// to the listener list, PointerHandler.h for what they may do to the scene. The run's thread only.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiKind.h"

namespace engine {

class Canvas;
class ComponentRegistry;

class Button : public Component, public PointerHandler {
public:
  enum class State { Normal, Highlighted, Pressed, Disabled };
  using ClickEvent = UiEvent<>;

  Button() { SetKind(KindOf(UiKind::Button)); }
  [[nodiscard]] std::string_view TypeName() const override { return "Button"; }

  ClickEvent::Handle AddListener(ClickEvent::Listener listener) { return m_onClick.AddListener(std::move(listener)); }
  // The same, removed when the returned value goes (ScopedListener.h).
  [[nodiscard]] ScopedListener AddScopedListener(ClickEvent::Listener listener) {
    return m_onClick.AddScopedListener(std::move(listener));
  }
  void RemoveListener(ClickEvent::Handle handle) { m_onClick.RemoveListener(handle); }
  void RemoveAllListeners() { m_onClick.RemoveAllListeners(); }
  [[nodiscard]] ClickEvent& OnClick() { return m_onClick; }
  // Runs the listeners as a click would, when interactable.
  void Click();

  [[nodiscard]] bool Interactable() const { return m_interactable; }
  void SetInteractable(bool interactable);
  // The button reacts now (own flag, canvas groups as of the last Canvas::UpdateAll, active and enabled).
  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] State CurrentState() const;

  [[nodiscard]] Graphic* TargetGraphic() const { return m_targetGraphic.Get(); }
  void SetTargetGraphic(Graphic* graphic);

  // Tints by state (multiplied with the target graphic's own colour).
  struct Tints {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };
  [[nodiscard]] const Tints& StateTints() const { return m_tints; }
  void SetStateTints(const Tints& tints) {
    m_tints = tints;
    ApplyTint();
  }

  static constexpr float kDefaultPressScale = 0.94f;
  [[nodiscard]] float PressScale() const { return m_pressScale; }
  void SetPressScale(float scale) { m_pressScale = scale > 0 ? scale : 1.0f; }

  [[nodiscard]] PointerEventMask HandledPointerEvents() const override;
  void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) override;

protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

private:
  friend class Canvas;
  friend void RegisterUiComponents(ComponentRegistry& registry);

  // Called by the canvas update with what the canvas groups above allow.
  void SetGroupsAllowInteraction(bool allow);
  void ApplyTint();

  ClickEvent m_onClick;
  Tints m_tints;
  WeakRef<Graphic> m_targetGraphic;
  bool m_interactable = true;
  bool m_groupsAllow = true;
  bool m_pointerInside = false;
  bool m_pointerDown = false;
  float m_pressScale = kDefaultPressScale;
  bool m_sunk = false;         // drawn at pressScale now
  glm::vec3 m_restScale{1.0f}; // the scale to come back to
};

} // namespace engine
