// SignWindow: the daily sign-in calendar, one SignItemView per row of the sign table (SignMgr's list;
// start-up does not load that table, so the calendar is empty unless something loads it).
//
// Controls: "panelDay" holds the days; "panelDay/dayPrefab" is the hidden prototype day (a SignDay part,
// ui/Prefab/SignDay); "btnClose" closes the window. Opening and SignDayChange rebuild the list the way the
// shop does (a grid of four columns), showing the days' states as they are. Nothing in the mine opens it
// ("open SignWindow" in an input script does). The run's thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScopedListener.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/ui/BaseWindow.h"
#include "game/ui/SignItemView.h"

namespace game {

class SignWindow : public BaseWindowWrapper<SignWindow> {
public:
  static constexpr std::string_view kTypeName = "SignWindow";
  static constexpr int COLUMNS = 4;

  void InitCtrl() override;
  void OnPreOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  void RefreshList();
  void OnCloseClick();
  void OnSignDayChange(const MsgArgs& objs);

  [[nodiscard]] const std::vector<std::unique_ptr<SignItemView>>& SignProxyList() const { return signProxyList; }

private:
  std::vector<std::unique_ptr<SignItemView>> signProxyList;
  engine::WeakRef<engine::GameObject> dayPrefab;
  engine::WeakRef<engine::GameObject> transListParent;
  engine::WeakRef<engine::Button> btnClose;
  engine::ScopedListener m_closeClick;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game
