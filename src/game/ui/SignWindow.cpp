/*
 * Lays out the sign-in days from SignMgr's list, one reusable view per day. Opening the window and
 * each SignDayChange run RefreshList, which binds view i to day i, adds views when the list has
 * outgrown them and clears the surplus. InitCtrl has to come first, since the refresh copies the
 * template and the parent it finds.
 */
#include "game/ui/SignWindow.h"

#include "game/frame/Send.h"
#include "game/meta/SignMgr.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/ListItemCopy.h"

namespace game {

void SignWindow::InitCtrl() {
  btnClose = FindControl<engine::Button>("btnClose", "Button");
  dayPrefab = FindChild("panelDay/dayPrefab");
  if (engine::GameObject* prototype = dayPrefab.Get()) {
    prototype->SetActive(false);
  }
  transListParent = FindChild("panelDay");
}

void SignWindow::OnPreOpen() { RefreshList(); }

void SignWindow::InitMsg() {
  m_closeClick = ListenClick(btnClose.Get(), [this] { OnCloseClick(); });
  m_msgs.Subscribe({{SendType::SignDayChange, {this, &SignWindow::OnSignDayChange}}});
}

void SignWindow::ClearMsg() {
  m_closeClick.Reset();
  m_msgs.Unsubscribe();
}

void SignWindow::OnSignDayChange(const MsgArgs& /*objs*/) { RefreshList(); }

void SignWindow::RefreshList() {
  SignMgr& sign = SignMgr::Instance();
  const std::vector<SignInfo>& days = sign.SignInfoList();
  engine::GameObject* prototype = dayPrefab.Get();
  engine::GameObject* parent = transListParent.Get();
  for (size_t i = 0; i < days.size(); ++i) {
    if (i >= signProxyList.size()) {
      engine::GameObject* copy =
          prototype != nullptr && parent != nullptr
              ? MakeListItem("SignDay", parent->transform(), *prototype, static_cast<int>(i), COLUMNS, 10.0f)
              : nullptr;
      if (copy == nullptr) {
        // Stops at the first day that has no view, because signProxyList[i] would not exist; the
        // days before it are already bound.
        break;
      }
      signProxyList.push_back(std::make_unique<SignItemView>(*copy));
    }
    signProxyList[i]->SetData(sign.GetSignInfo(days[i].Day()));
  }
  // An empty list skips the loop above, so this one starts at 0 and clears every view, keeping
  // them for the next refresh.
  for (size_t i = days.size(); i < signProxyList.size(); ++i) {
    signProxyList[i]->ClearData();
  }
}

void SignWindow::OnCloseClick() { WindowMgr::Instance().CloseWindow<SignWindow>(); }

} // namespace game
