/*
 * Ties one map's controls to its MapInfo: the constructor finds the controls and hooks both
 * clicks, SetData binds the map, and Refresh copies the map's state onto the controls. The click
 * handlers act on the same bound pointer and do not redraw the view themselves. Until a map is
 * bound, Refresh and both clicks do nothing.
 */
#include "game/ui/BtnMapView.h"

#include <string>

#include "game/economy/MapInfo.h"
#include "game/economy/MapMgr.h"
#include "game/frame/Util.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/MapWindow.h"
#include "game/ui/WindowMgr.h"

namespace game {

namespace {

using Util::SetShown;

} // namespace

BtnMapView::BtnMapView(engine::GameObject& group) : m_itemGO(&group) {
  const ControlFinder controls(group, "BtnMapView " + group.Name(), "; the map button goes on without it");
  btnUnlock = controls.Find<engine::Button>("btnUnlock", "Button");
  txtCost.SetLabel(controls.Find<engine::Text>("btnUnlock/txtCost", "Text"));
  imgLack = controls.Find<engine::Image>("btnUnlock/imgLack", "Image");
  btnSelect = controls.Find<engine::Button>("btnSelect", "Button");
  imgSelect = controls.Find<engine::Image>("btnSelect/imgSelect", "Image");
  m_unlockClick = ListenClick(btnUnlock.Get(), [this] { OnBtnUnlockClick(); });
  m_selectClick = ListenClick(btnSelect.Get(), [this] { OnBtnSelectClick(); });
}

void BtnMapView::SetData(MapInfo* _info) {
  info = _info;
  Refresh();
}

void BtnMapView::Refresh() {
  if (info == nullptr) {
    return;
  }
  txtCost.ShowAmount(info->UnlockMapCost());
  const bool canUnlock = info->GetCanUnlockMap();
  SetShown(imgLack.Get(), !canUnlock);
  if (engine::Button* button = btnUnlock.Get()) {
    button->SetInteractable(canUnlock);
  }
  // Both lines test the same level, so one button shows at a time: level 0 gives unlock, level 1
  // gives select.
  SetShown(btnUnlock.Get(), info->Level() <= 0);
  SetShown(btnSelect.Get(), info->Level() > 0);
  SetShown(imgSelect.Get(), info->IsCurMap());
}

void BtnMapView::OnBtnUnlockClick() {
  // Asks the map again, because the button's state dates from the last Refresh and may be out of
  // date.
  if (info != nullptr && info->GetCanUnlockMap()) {
    info->UnlockMap();
  }
}

void BtnMapView::OnBtnSelectClick() {
  if (info == nullptr) {
    return;
  }
  MapMgr::Instance().ChangeMap(info->Id());
  WindowMgr::Instance().CloseWindow<MapWindow>();
}

} // namespace game
