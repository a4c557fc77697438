/*
 * Opens a window from a text name that may carry a detail after a colon. The manager must be able
 * to supply the window first; after that, windows that need data open through their own methods
 * and the rest through the manager.
 */
#include "game/ui/WindowOpener.h"

#include <optional>

#include "game/economy/MapMgr.h"
#include "game/frame/TableEnum.h"
#include "game/ui/FlyRewardWindow.h"
#include "game/ui/GoldItemWindow.h"
#include "game/ui/VornMsgTipWindow.h"
#include "game/ui/WindowMgr.h"
#include "game/ui/main/FlyRewardProxy.h"

namespace game {

bool OpenWindowByName(std::string_view name) {
  const size_t colon = name.find(':');
  // Without a colon the whole name is taken, since substr accepts npos as a length.
  // "FlyRewardWindow:Boost" splits into "FlyRewardWindow" and "Boost".
  const std::string_view window = name.substr(0, colon);
  const std::string_view detail = colon == std::string_view::npos ? std::string_view{} : name.substr(colon + 1);
  if (WindowMgr::Instance().GetWindow(window) == nullptr) {
    return false;
  }
  if (window == FlyRewardWindow::kTypeName) {
    const std::optional<FlyRewardType> type =
        detail.empty() ? std::optional(FlyRewardType::Coin) : ParseTableEnum<FlyRewardType>(detail);
    // A detail that names no reward type opens nothing; an empty one has already become Coin.
    if (!type) {
      return false;
    }
    FlyRewardWindow::Instance().OpenWindow(*type, MapMgr::Instance().PerSecondIncome() *
                                                      FlyRewardProxy::COIN_SECONDS_OF_INCOME);
  } else if (window == GoldItemWindow::kTypeName) {
    GoldItemWindow::Instance().OpenWindow();
  } else if (window == VornMsgTipWindow::kTypeName) {
    VornMsgTipWindow::Instance().ShowNoAdTip();
  } else {
    WindowMgr::Instance().OpenWindow(window);
  }
  return true;
}

} // namespace game
