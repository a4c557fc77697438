// MaskItemView: one dimming mask of the window manager's pool — the scene object made from the
// "WindowMask" template and whether it is placed under a window right now.
//
// The window manager owns the views (WindowMgr::GetMaskView); a window holds the one it was given while
// it is open and hands it back with ClearData when it closes. SetData puts the mask directly beneath the
// window in the window's panel (same parent, the sibling index just below it, the window's layer) and
// shows it; ClearData hides it and marks it free, leaving it where it is until it is placed again. The
// mask object is never destroyed by the game; a view whose object is gone (a test's scene was cleared)
// reads as dead and the manager drops it. The run's thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/ui/WindowInfo.h"

namespace game {

class MaskItemView {
public:
  explicit MaskItemView(engine::GameObject& itemGO) : ItemGO(&itemGO) {}

  void SetData(engine::Transform& winTR);
  void ClearData();

  [[nodiscard]] UIMaskState State() const { return m_state; }
  void SetState(UIMaskState state) { m_state = state; }
  [[nodiscard]] engine::GameObject* Item() const { return ItemGO.Get(); }
  [[nodiscard]] bool IsDead() const { return ItemGO.Get() == nullptr; }

private:
  engine::WeakRef<engine::GameObject> ItemGO; // the mask object, fixed at construction
  UIMaskState m_state = UIMaskState::None;
};

} // namespace game
