// MapWindow: the list of maps (mines), opened by the main window's map button. One BtnMapView per map
// of MapMgr, built once at creation on "Root/BG/Map/Map_" + id (ids 1, 2, ...), and the close button
// "Root/BG/btnClose". Every opening refreshes the list; while open, MapChange and GoldChange refresh it
// again and the close button closes the window. The run's thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/ui/Button.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/ui/BaseWindow.h"
#include "game/ui/BtnMapView.h"

namespace game {

class MapWindow : public BaseWindowWrapper<MapWindow> {
public:
  static constexpr std::string_view kTypeName = "MapWindow";

  void InitCtrl() override;
  void OnPreOpen() override { RefreshBtnMap(); }
  void InitMsg() override;
  void ClearMsg() override;

  void RefreshBtnMap();
  void OnMapChange(const MsgArgs& _objs);
  void OnGoldChange(const MsgArgs& _objs);
  void OnBtnCloseClick();

  [[nodiscard]] const std::vector<std::unique_ptr<BtnMapView>>& BtnMapViews() const { return btnMapViews; }

private:
  engine::WeakRef<engine::Button> btnClose;
  std::vector<std::unique_ptr<BtnMapView>> btnMapViews;
  engine::Button::ClickEvent::Handle m_closeHandle = 0;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game
