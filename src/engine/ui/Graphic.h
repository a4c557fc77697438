// Graphic: a UI element that draws something (Image, Text) and can be hit by the pointer.
//
// A graphic draws into its RectTransform's rect (an object without one draws nothing and is never hit).
// Its colour is the element's own; the tint is a second multiplier that widgets drive (a button tints
// its target graphic when pressed or disabled) so the element's colour survives the widget's states.
// DrawColor is what the renderer uses: colour x tint, alpha also x the canvas-group alpha from the
// canvas's Graphics list. raycastTarget false: the pointer passes through this graphic. The run's thread only.
#pragma once

#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiKind.h"

namespace engine {

class ComponentRegistry;
class RectTransform;

class Graphic : public Component {
public:
  Graphic() { SetKind(KindOf(UiKind::Graphic)); }
  [[nodiscard]] std::string_view TypeName() const override { return "Graphic"; }

  [[nodiscard]] const Color& GetColor() const { return m_color; }
  void SetColor(const Color& color) { m_color = color; }
  [[nodiscard]] bool RaycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool target) { m_raycastTarget = target; }
  [[nodiscard]] const Color& Tint() const { return m_tint; }
  void SetTint(const Color& tint) { m_tint = tint; }

  [[nodiscard]] Color DrawColor(float groupAlpha) const {
    return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b, m_color.a * m_tint.a * groupAlpha};
  }

  // The RectTransform on the same object, or null.
  [[nodiscard]] RectTransform* Rect() const;

private:
  friend void RegisterUiComponents(ComponentRegistry& registry);

  Color m_color = Color::White();
  Color m_tint = Color::White();
  bool m_raycastTarget = true;
};

} // namespace engine
