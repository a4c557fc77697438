/*
 * Turns pointer events and enabling changes into a tint, a press scale and click calls. Events and
 * setters change a few flags, CurrentState derives the state from them, and ApplyTint brings the
 * graphic and the transform in line, so a change to a flag needs an ApplyTint after it.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void Button::Awake() {
  // A target set before Awake is kept.
  if (!m_targetGraphic) {
    m_targetGraphic = gameObject().GetComponent<Graphic>();
  }
  ApplyTint();
}

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
  // A release may not reach a disabled button, so the press is forgotten here and the scale
  // restored.
  m_pointerInside = false;
  m_pointerDown = false;
  ApplyTint();
}

void Button::SetInteractable(bool interactable) {
  m_interactable = interactable;
  ApplyTint();
}

void Button::SetGroupsAllowInteraction(bool allow) {
  if (m_groupsAllow != allow) {
    m_groupsAllow = allow;
    ApplyTint();
  }
}

bool Button::IsInteractable() const { return m_interactable && m_groupsAllow && IsActiveAndEnabled(); }

Button::State Button::CurrentState() const {
  if (!m_interactable || !m_groupsAllow) {
    return State::Disabled;
  }
  if (m_pointerDown && m_pointerInside) {
    return State::Pressed;
  }
  return m_pointerInside ? State::Highlighted : State::Normal;
}

void Button::SetTargetGraphic(Graphic* graphic) {
  if (Graphic* old = m_targetGraphic.Get()) {
    // The old graphic would otherwise keep the last state's tint.
    old->SetTint(Color::White());
  }
  m_targetGraphic = graphic;
  ApplyTint();
}

void Button::ApplyTint() {
  const State state = CurrentState();
  const bool sink = state == State::Pressed && IsActiveAndEnabled();
  // Acts only on a change, so repeated calls while pressed do not compound: a scale of 1 goes to
  // 0.94 once, not on to 0.8836.
  if (sink != m_sunk) {
    Transform& t = transform();
    if (sink) {
      m_restScale = t.LocalScale();
      t.SetLocalScale(m_restScale * m_pressScale);
    } else {
      t.SetLocalScale(m_restScale);
    }
    m_sunk = sink;
  }
  Graphic* target = m_targetGraphic.Get();
  if (target == nullptr) {
    return;
  }
  switch (state) {
  case State::Normal: target->SetTint(m_tints.normal); break;
  case State::Highlighted: target->SetTint(m_tints.highlighted); break;
  case State::Pressed: target->SetTint(m_tints.pressed); break;
  case State::Disabled: target->SetTint(m_tints.disabled); break;
  }
}

void Button::Click() {
  if (IsInteractable()) {
    m_onClick.Invoke();
  }
}

PointerEventMask Button::HandledPointerEvents() const {
  return MaskOf(PointerEventKind::Enter) | MaskOf(PointerEventKind::Exit) | MaskOf(PointerEventKind::Down) |
         MaskOf(PointerEventKind::Up) | MaskOf(PointerEventKind::Click);
}

void Button::OnPointerEvent(PointerEventKind kind, const PointerEventData& /*data*/) {
  const WeakRef<Button> self(this); // a click listener may destroy this button at once
  switch (kind) {
  case PointerEventKind::Enter: m_pointerInside = true; break;
  case PointerEventKind::Exit: m_pointerInside = false; break;
  // A press that starts while the button cannot react stays unpressed, even if it becomes
  // interactable before the release.
  case PointerEventKind::Down: m_pointerDown = IsInteractable(); break;
  case PointerEventKind::Up: m_pointerDown = false; break;
  case PointerEventKind::Click: Click(); break;
  default: break;
  }
  if (self) {
    ApplyTint();
  }
}

} // namespace engine
