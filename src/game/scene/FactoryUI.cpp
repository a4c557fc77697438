/*
 * Offers the next locked floor of a map and keeps the offer beside that floor. Refresh handles
 * price and affordability, RefreshUIState looks up the floor and caches it in floorInfo, and
 * RefreshActive reuses that pointer to decide visibility. Without a map the first two change
 * nothing.
 */
#include "game/scene/FactoryUI.h"

#include "engine/core/Log.h"
#include "game/economy/FloorInfo.h"
#include "game/economy/MapInfo.h"
#include "game/ui/ControlFinder.h"

namespace game {

FactoryUI::FactoryUI(engine::GameObject* go) : m_itemGO(go) {
  if (go == nullptr) {
    engine::Log::Error("FactoryUI: the map has no \"Underground/FactoryUI\"; floors cannot be unlocked in the mine");
    return;
  }
  const ControlFinder controls(*go, "FactoryUI", "; the panel goes on without it");
  btnUnlock = controls.Find<engine::Button>("Unlock/Button", "Button");
  txtCost.SetLabel(controls.Find<engine::Text>("Unlock/Button/Text", "Text"));
  imgLack = controls.Find<engine::Image>("Unlock/Button/imgLack", "Image");
  // The lambda captures this, so the panel must stay at one address while the listener exists; the
  // header deletes copying.
  m_click = ListenClick(btnUnlock.Get(), [this] { OnBtnUnlockClick(); });
}

void FactoryUI::SetData(MapInfo* _mapInfo) {
  mapInfo = _mapInfo;
  Refresh();
  RefreshUIState();
}

void FactoryUI::Refresh() {
  if (mapInfo == nullptr) {
    return;
  }
  txtCost.ShowCost(mapInfo->GetUnlockNewFloorCost());
  const bool canUnlock = mapInfo->GetCanUnlockNewFloor();
  if (engine::Button* button = btnUnlock.Get()) {
    button->SetInteractable(canUnlock);
  }
  if (engine::Image* lack = imgLack.Get()) {
    lack->gameObject().SetActive(!canUnlock);
  }
}

void FactoryUI::RefreshUIState() {
  if (mapInfo == nullptr) {
    return;
  }
  floorInfo = mapInfo->GetLastFloor();
  if (floorInfo == nullptr) {
    SetShown(false);
    return;
  }
  SetShown(trCamera.IsUnderground());
  if (engine::GameObject* go = m_itemGO.Get()) {
    // Floor 1 gives y = -5, floor 3 gives y = -25.
    go->transform().SetLocalPosition({7.0f, 5.0f - 10.0f * static_cast<float>(floorInfo->Id()), -5.0f});
  }
}

// Uses the cached floor, so calling it every frame needs no lookup in the map; the cache changes
// only in RefreshUIState.
void FactoryUI::RefreshActive() { SetShown(floorInfo != nullptr && trCamera.IsUnderground() && !onUnlockAnim); }

void FactoryUI::OnBtnUnlockClick() {
  if (mapInfo == nullptr) {
    return;
  }
  mapInfo->UnlockNewFloor();
  // Covers price, button and lack image; floorInfo and the position change only through
  // RefreshUIState.
  Refresh();
}

void FactoryUI::SetShown(bool shown) {
  if (engine::GameObject* go = m_itemGO.Get()) {
    go->SetActive(shown);
  }
}

} // namespace game
