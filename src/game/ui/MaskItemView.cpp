#include "game/ui/MaskItemView.h"

namespace game {

void MaskItemView::SetData(engine::Transform& winTR) {
  engine::GameObject* item = ItemGO.Get();
  if (item == nullptr) {
    return;
  }
  engine::Transform& mask = item->transform();
  item->SetLayer(winTR.gameObject().Layer());
  item->SetName("Mask");
  mask.SetParent(winTR.Parent(), false);
  // Directly beneath the window: taking the mask out of the list first shifts the window down by one when
  // the mask sat before it.
  const int window = winTR.SiblingIndex();
  const int current = mask.SiblingIndex();
  mask.SetSiblingIndex(current < window ? window - 1 : window);
  m_state = UIMaskState::Use;
  item->SetActive(true);
}

void MaskItemView::ClearData() {
  m_state = UIMaskState::None;
  if (engine::GameObject* item = ItemGO.Get()) {
    item->SetActive(false);
  }
}

} // namespace game
