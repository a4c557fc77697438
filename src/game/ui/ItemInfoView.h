// ItemInfoView: the information panel of a shop item — its description, its progress towards the unlock
// condition and, while it is locked, an unlock button. Built on a panel object (hidden at once) with
//   Message/info  description (ShopItemInfo::GetDesc)     Message/process  progress (GetProgress; its colour
//                                                         tag is drawn as the label's colour)
//   Button/btnOK  hides the panel                          Button/btnUnlock tries the unlock
// OpenInfo shows the panel for an item (not owned); a successful unlock hides it. Nothing in the mine
// builds one; a host window owns it. The run's thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScopedListener.h"
#include "engine/ui/Text.h"

namespace game {

class ShopItemInfo;

class ItemInfoView {
public:
  explicit ItemInfoView(engine::GameObject& panel);
  ItemInfoView(const ItemInfoView&) = delete;
  ItemInfoView& operator=(const ItemInfoView&) = delete;

  void OpenInfo(ShopItemInfo* info);
  void OnUnLockClick();
  void OnCloseClick();

  [[nodiscard]] bool IsShown() const;

private:
  engine::WeakRef<engine::GameObject> go;
  ShopItemInfo* itemInfo = nullptr;
  engine::WeakRef<engine::Text> txtDesc;
  engine::WeakRef<engine::Text> txtProgress;
  engine::WeakRef<engine::Button> btnClose;
  engine::WeakRef<engine::Button> btnUnLock;
  engine::ScopedListener m_closeClick;
  engine::ScopedListener m_unlockClick;
};

} // namespace game
