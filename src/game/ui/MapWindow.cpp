/*
 * Builds the map views once from the objects found in the template, then keeps them and runs
 * Refresh over them at each opening and each map or gold message. InitMsg stores the click handle
 * that ClearMsg needs to take the listener off again, so the two must run as a pair.
 */
#include "game/ui/MapWindow.h"

#include <string>

#include "game/economy/MapMgr.h"
#include "game/frame/Send.h"

namespace game {

void MapWindow::InitCtrl() {
  btnClose = FindControl<engine::Button>("Root/BG/btnClose", "Button");
  const MapMgr& maps = MapMgr::Instance();
  const int count = static_cast<int>(maps.MapDic().size());
  // Ids are taken to run from 1 without gaps. A map without its object gets no view: if Map_2 is
  // missing, btnMapViews[1] belongs to map 3, so an index is not id - 1.
  for (int id = 1; id <= count; ++id) {
    engine::GameObject* group = FindChild("Root/BG/Map/Map_" + std::to_string(id));
    if (group == nullptr) {
      continue;
    }
    auto& view = btnMapViews.emplace_back(std::make_unique<BtnMapView>(*group));
    view->SetData(maps.GetMapInfoByID(id));
  }
}

void MapWindow::InitMsg() {
  if (engine::Button* button = btnClose.Get()) {
    m_closeHandle = button->AddListener([this] { OnBtnCloseClick(); });
  }
  m_msgs.Subscribe({
      {SendType::MapChange, {this, &MapWindow::OnMapChange}},
      {SendType::GoldChange, {this, &MapWindow::OnGoldChange}},
  });
}

void MapWindow::ClearMsg() {
  if (engine::Button* button = btnClose.Get()) {
    button->RemoveListener(m_closeHandle);
  }
  m_closeHandle = 0;
  m_msgs.Unsubscribe();
}

void MapWindow::RefreshBtnMap() {
  for (const auto& view : btnMapViews) {
    view->Refresh();
  }
}

void MapWindow::OnMapChange(const MsgArgs& /*_objs*/) { RefreshBtnMap(); }
void MapWindow::OnGoldChange(const MsgArgs& /*_objs*/) { RefreshBtnMap(); }
void MapWindow::OnBtnCloseClick() { WindowMgr::Instance().CloseWindow<MapWindow>(); }

} // namespace game
