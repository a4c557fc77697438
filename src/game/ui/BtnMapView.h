// BtnMapView: one map's button group in the map window ("Root/BG/Map/Map_" + map id).
//
// Controls by child path from the group: btnUnlock (with btnUnlock/txtCost and the shortage marker
// btnUnlock/imgLack) and btnSelect (with the current-map mark btnSelect/imgSelect), found with a
// ControlFinder. The two click listeners are added once, in the constructor, and go with the view.
// Refresh:
//   locked map (level <= 0)   the unlock button with the map's price; it reacts, and the marker hides,
//                             only while the gold covers the price
//   open map                  the select button; the mark shows on the current map only
// Unlock pays and opens the map (the GoldChange it sends refreshes the window); select shows the map
// (MapMgr::ChangeMap, also for the current one) and closes the map window. The map (MapInfo) is MapMgr's.
// The run's thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScopedListener.h"
#include "game/ui/LabelCache.h"

namespace game {

class MapInfo;

class BtnMapView {
public:
  explicit BtnMapView(engine::GameObject& group);
  BtnMapView(const BtnMapView&) = delete;
  BtnMapView& operator=(const BtnMapView&) = delete;

  void SetData(MapInfo* _info);
  void Refresh();
  void OnBtnUnlockClick();
  void OnBtnSelectClick();

  [[nodiscard]] MapInfo* Info() const { return info; }

private:
  engine::WeakRef<engine::GameObject> m_itemGO;
  engine::WeakRef<engine::Button> btnUnlock;
  LabelCache txtCost;
  engine::WeakRef<engine::Image> imgLack;
  engine::WeakRef<engine::Button> btnSelect;
  engine::WeakRef<engine::Image> imgSelect;
  MapInfo* info = nullptr;
  engine::ScopedListener m_unlockClick;
  engine::ScopedListener m_selectClick;
};

} // namespace game
