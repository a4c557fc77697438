// FloorUI: the panel on an underground floor — its level, its income per second and the diamond-priced
// upgrade button. A plain object built by the floor's FloorView on the floor's child "FloorUI" (a
// world-space canvas); it lives as long as that view.
//
// Controls by child path (a missing one is logged once and the panel goes on without it):
//   btnUpgrade "upgrade" (Button)       txtLevel "upgrade/Lv"       txtCost  "upgrade/txtCost"
//   imgLack    "upgrade/imgLack"        imgArrow "upgrade/arrow"    txtIncome "txtIncome"
// SetData only stores the floor (owned by its MapInfo); Refresh shows it:
//   txtLevel   "Lv." + level            txtIncome  per-second income, no decimals, + "/s"
//   txtCost    the upgrade cost in diamonds (id * level * 10), no decimals; "Max" at the last level
//   button     reacts only below the last level
//   imgLack    shown while the floor cannot be upgraded (last level, or too few diamonds); imgArrow the opposite
// A click upgrades when the floor can be upgraded (paying diamonds) and refreshes; otherwise it shows the
// message tip "Diamond not enough" (VornMsgTipWindow) and changes nothing. The click listener is added once, in the
// constructor. Which objects are shown (the panel hides above camera height 8) is the floor view's business. The run's
// thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScopedListener.h"
#include "engine/ui/Text.h"
#include "game/ui/LabelCache.h"

namespace game {

class FloorInfo;

class FloorUI {
public:
  explicit FloorUI(engine::GameObject* go);
  FloorUI(const FloorUI&) = delete;
  FloorUI& operator=(const FloorUI&) = delete;

  void SetData(FloorInfo* _info) { info = _info; }
  void Refresh();
  void OnBtnUpgradeClick();

  [[nodiscard]] engine::GameObject* ItemGO() const { return m_itemGO.Get(); }
  [[nodiscard]] FloorInfo* Info() const { return info; }

private:
  engine::WeakRef<engine::GameObject> m_itemGO;
  engine::WeakRef<engine::Text> txtLevel;
  LabelCache txtCost;
  LabelCache txtIncome;
  engine::WeakRef<engine::Button> btnUpgrade;
  engine::WeakRef<engine::Image> imgLack;
  engine::WeakRef<engine::Image> imgArrow;
  FloorInfo* info = nullptr;
  int m_shownLevel = -1; // the level txtLevel shows; -1 before the first Refresh
  engine::ScopedListener m_click;
};

} // namespace game
