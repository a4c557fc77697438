// CanvasGroup: fades a whole subtree of UI and decides whether the pointer reaches it.
//
//   alpha           multiplies the draw alpha of every graphic at and below this object (0..1)
//   interactable    false: nothing at or below reacts to the pointer (buttons show their disabled tint),
//                   but the graphics still catch it, so nothing beneath them reacts either
//   blocksRaycasts  false: the graphics at and below are not raycast targets; the pointer passes
//                   through to whatever lies beneath
// Nested groups multiply alpha and AND the two flags. A disabled group has no effect. The effect is
// read by Canvas::UpdateAll, so a change applies from the next update (a setter that changes a value marks the
// canvases it touches for layout). The run's thread only.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/UiKind.h"

namespace engine {

class ComponentRegistry;

class CanvasGroup final : public Component {
public:
  CanvasGroup() { SetKind(KindOf(UiKind::Group)); }
  [[nodiscard]] std::string_view TypeName() const override { return "CanvasGroup"; }

  [[nodiscard]] float Alpha() const { return m_alpha; }
  void SetAlpha(float alpha);
  [[nodiscard]] bool Interactable() const { return m_interactable; }
  void SetInteractable(bool interactable);
  [[nodiscard]] bool BlocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks);

private:
  friend void RegisterUiComponents(ComponentRegistry& registry);

  float m_alpha = 1; // 0..1
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
};

} // namespace engine
