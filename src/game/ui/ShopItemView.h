// ShopItemView: one item of the shop window, a copy of the window's item template. Its own Button chooses
// the item for use, but only while the item is CanUse (ShopMgr::SetUseItemId); on a locked item it calls
// the window's onLocked (the shop shows the item's information panel there). SetData shows the object
// for an item (not owned: ShopMgr's list owns it and never rebuilds it), ClearData forgets it and hides
// the object; the item's look is the template's (Refresh changes nothing). The run's thread only.
#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScopedListener.h"

namespace game {

class ShopItemInfo;

class ShopItemView {
public:
  ShopItemView(engine::GameObject& item, std::function<void(ShopItemInfo*)> onLocked = nullptr);
  ShopItemView(const ShopItemView&) = delete;
  ShopItemView& operator=(const ShopItemView&) = delete;

  void SetData(ShopItemInfo* info);
  void ClearData();
  void Refresh() {}
  void OnClick();

  [[nodiscard]] ShopItemInfo* Info() const { return shopItemInfo; }
  [[nodiscard]] engine::GameObject* ItemGo() const { return itemGo.Get(); }

private:
  engine::WeakRef<engine::GameObject> itemGo;
  ShopItemInfo* shopItemInfo = nullptr;
  engine::WeakRef<engine::Button> btnClick;
  std::function<void(ShopItemInfo*)> m_onLocked;
  engine::ScopedListener m_click;
};

} // namespace game
