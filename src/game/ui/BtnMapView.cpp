#include "game/ui/BtnMapView.h"

#include <string>

#include "engine/core/Log.h"
#include "game/economy/MapInfo.h"
#include "game/economy/MapMgr.h"
#include "game/frame/Util.h"
#include "game/ui/MapWindow.h"
#include "game/ui/WindowMgr.h"

namespace game {

namespace {

template <class T> T* Control(engine::GameObject& group, std::string_view path, std::string_view what) {
  T* control = Util::GetChildControl<T>(&group, path);
  if (control == nullptr) {
    engine::Log::Error("BtnMapView " + group.Name() + ": no " + std::string(what) + " at child path \"" +
                       std::string(path) + "\"; the map button goes on without it");
  }
  return control;
}

void SetShown(engine::Component* control, bool shown) {
  if (control != nullptr) {
    control->gameObject().SetActive(shown);
  }
}

} // namespace

BtnMapView::BtnMapView(engine::GameObject& group) : m_itemGO(&group) {
  btnUnlock = Control<engine::Button>(group, "btnUnlock", "Button");
  txtCost.SetLabel(Control<engine::Text>(group, "btnUnlock/txtCost", "Text"));
  imgLack = Control<engine::Image>(group, "btnUnlock/imgLack", "Image");
  btnSelect = Control<engine::Button>(group, "btnSelect", "Button");
  imgSelect = Control<engine::Image>(group, "btnSelect/imgSelect", "Image");
  if (engine::Button* button = btnUnlock.Get()) {
    m_unlockHandle = button->AddListener([this] { OnBtnUnlockClick(); });
  }
  if (engine::Button* button = btnSelect.Get()) {
    m_selectHandle = button->AddListener([this] { OnBtnSelectClick(); });
  }
}

BtnMapView::~BtnMapView() {
  if (engine::Button* button = btnUnlock.Get()) {
    button->RemoveListener(m_unlockHandle);
  }
  if (engine::Button* button = btnSelect.Get()) {
    button->RemoveListener(m_selectHandle);
  }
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
  SetShown(btnUnlock.Get(), info->Level() <= 0);
  SetShown(btnSelect.Get(), info->Level() > 0);
  SetShown(imgSelect.Get(), info->IsCurMap());
}

void BtnMapView::OnBtnUnlockClick() {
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
