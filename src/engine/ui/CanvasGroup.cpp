/*
 * Routes every setter through one helper that stores a value only when it differs, then marks the
 * owning object's canvas for layout.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace engine {

namespace {

template <class T> void Change(CanvasGroup& group, T& field, T value) {
  if (field == value) {
    return;
  }
  field = value;
  if (GameObject* owner = group.OwnerIfAttached()) {
    Canvas::MarkLayoutStale(*owner);
  }
}

} // namespace

// Clamping precedes the comparison, so SetAlpha(1.5) on a group at 1 changes nothing.
void CanvasGroup::SetAlpha(float alpha) { Change(*this, m_alpha, std::clamp(alpha, 0.0f, 1.0f)); }
void CanvasGroup::SetInteractable(bool interactable) { Change(*this, m_interactable, interactable); }
void CanvasGroup::SetBlocksRaycasts(bool blocks) { Change(*this, m_blocksRaycasts, blocks); }

} // namespace engine
