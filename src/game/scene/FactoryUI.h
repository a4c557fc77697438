// FactoryUI: the button that unlocks the next underground floor, shown beside the first locked floor while
// the camera looks under ground. A plain object built by the map view on the map's "Underground/FactoryUI"
// (a world-space canvas); it lives as long as that view.
//
// Controls by child path (a missing one is logged once and the panel goes on without it):
//   btnUnlock "Unlock/Button"    txtCost "Unlock/Button/Text"    imgLack "Unlock/Button/imgLack"
// Order: SetData(map) when the view gets its map (stores it, Refresh, RefreshUIState); Refresh on every
// gold change; RefreshUIState when a floor was unlocked; RefreshActive every frame.
//   Refresh         txtCost = the next floor's unlock price in gold, no decimals ("Free" at 0); the button
//                   reacts only while the map can pay it; imgLack shown exactly when it does not react
//   RefreshUIState  floorInfo = the first locked floor; with one, the panel moves to local
//                   (7, 5 - 10 * floor id, -5), beside that floor (floors are 10 units apart), and shows
//                   while the camera is at height 8 or lower; with none it hides
//   RefreshActive   shown exactly when a locked floor exists, the camera is at height 8 or lower and no
//                   floor-unlock animation runs (onUnlockAnim, set and cleared by the map view)
// A click unlocks the first locked floor (paying its price) and refreshes; the panel moves on when the
// view answers the UnlockNewFloor message with RefreshUIState. The map (MapMgr's) and its floors are not
// owned. The click listener is added once, in the constructor. The run's thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScopedListener.h"
#include "game/scene/PanelCamera.h"
#include "game/ui/LabelCache.h"

namespace game {

class FloorInfo;
class MapInfo;

class FactoryUI {
public:
  explicit FactoryUI(engine::GameObject* go);
  FactoryUI(const FactoryUI&) = delete;
  FactoryUI& operator=(const FactoryUI&) = delete;

  void SetData(MapInfo* _mapInfo);
  void Refresh();
  void RefreshUIState();
  void RefreshActive();
  void OnBtnUnlockClick();

  [[nodiscard]] engine::GameObject* ItemGO() const { return m_itemGO.Get(); }
  // The floor the panel offers; null when every floor is open (or before SetData).
  [[nodiscard]] FloorInfo* Floor() const { return floorInfo; }

  bool onUnlockAnim = false; // a floor-unlock animation runs: the panel stays hidden

private:
  void SetShown(bool shown);

  engine::WeakRef<engine::GameObject> m_itemGO;
  LabelCache txtCost;
  engine::WeakRef<engine::Button> btnUnlock;
  engine::WeakRef<engine::Image> imgLack;
  MapInfo* mapInfo = nullptr;
  FloorInfo* floorInfo = nullptr;
  PanelCamera trCamera;
  engine::ScopedListener m_click;
};

} // namespace game
