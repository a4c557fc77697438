// UpgradeView: one upgrade button group of the main window's bottom panel (Add, Merge or Income).
//
// Built once on its group object (the main window's InitCtrl), with its controls by child path:
//   btnClick  the Button on the group object itself        txtCost  "Button/Text"
//   imgLack   "Button/imgLack" (shortage marker)           btnAD    "btnAD" (free upgrade by advert)
// The controls are found with a ControlFinder; the click listeners are added once, in the constructor,
// for the life of the view (they go with it). SetData gives it the current map's UpgradeInfo (not owned;
// MapInfo owns it) and refreshes. Refresh:
//   cost label   GetCost() ("Free" at 0), overwritten by "Max" when the upgrade is not possible (Add: no
//                free usable slot; Merge: nothing to merge; Income: at its last level)
//   shortage     shown unless the upgrade is possible and affordable
//   button       reacts only while the upgrade is possible
//   ad button    shown only while possible, unaffordable and bought at least once
// A click buys when possible and affordable; then, while the tutorial is at its first step (AddWorker),
// the first click of the game (stored tutorial id 0) moves the tutorial to step 1 and the new-worker
// window opens for level 1 — for any of the three buttons, bought or not. The ad button asks for the
// rewarded advert "FreeUpgrade"; its success buys the upgrade for free (the model's messages refresh
// the view). The run's thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScopedListener.h"
#include "game/ui/LabelCache.h"

namespace game {

class UpgradeInfo;

class UpgradeView {
public:
  explicit UpgradeView(engine::GameObject& group);
  UpgradeView(const UpgradeView&) = delete;
  UpgradeView& operator=(const UpgradeView&) = delete;

  void SetData(UpgradeInfo* _info);
  void Refresh();
  void OnBtnClick();
  void OnBtnADClick();
  void SuccessAD();
  // The cost label is written again at the next Refresh (after a language change).
  void InvalidateLabels() { txtCost.Invalidate(); }

  [[nodiscard]] UpgradeInfo* Info() const { return info; }
  [[nodiscard]] engine::GameObject* ItemGO() const { return m_itemGO.Get(); }

private:
  engine::WeakRef<engine::GameObject> m_itemGO;
  engine::WeakRef<engine::Button> btnClick;
  LabelCache txtCost;
  engine::WeakRef<engine::Image> imgLack;
  engine::WeakRef<engine::Button> btnAD;
  engine::WeakRef<engine::GameObject> goAD;
  UpgradeInfo* info = nullptr;
  engine::ScopedListener m_click;
  engine::ScopedListener m_adClick;
};

} // namespace game
