/*
 * Pays out some seconds' worth of income on a click. OpenWindow fixes the amount, OnPreOpen shows
 * it and OnSellClick pays that same stored value, so the label and the payout agree even if the
 * income changes meanwhile.
 */
#include "game/ui/GoldItemWindow.h"

#include "engine/core/Random.h"
#include "game/data/ToolMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"
#include "game/sdkbundle/AdManager.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/main/MainWindow.h"

namespace game {

void GoldItemWindow::InitCtrl() {
  btnSell = FindControl<engine::Button>("Root/BG/Coin/btnCollect", "Button");
  txtTitle = FindControl<engine::Text>("Root/BG/txtTitle", "Text");
  txtDesc = FindControl<engine::Text>("Root/BG/Coin/txtDesc", "Text");
  txtCount = FindControl<engine::Text>("Root/BG/Coin/txtCount", "Text");
  imgIcon = FindControl<engine::Image>("Root/BG/Coin/Image_coin", "Image");
}

void GoldItemWindow::OpenWindow() {
  // The + 1 is there because the upper bound of the whole-number range is left out. An income of
  // 10 per second and a draw of 45 give 450.
  reward = MapMgr::Instance().PerSecondIncome() * engine::Random::Range(MIN_SECONDS, MAX_SECONDS + 1);
  WindowMgr::Instance().OpenWindow<GoldItemWindow>();
}

void GoldItemWindow::OnPreOpen() {
  if (engine::Text* label = txtCount.Get()) {
    label->SetText(ToolMgr::Instance().ACNum(reward, false, 3));
  }
}

void GoldItemWindow::OnPreClose() {
  BaseWindow::OnPreClose();
  // Done on closing rather than on selling, so dismissing the offer unpaid clears the flag too.
  MapMgr::Instance().SetShowTipGold(false);
}

void GoldItemWindow::InitMsg() {
  m_sellClick = ListenClick(btnSell.Get(), [this] { OnSellClick(); });
}

void GoldItemWindow::ClearMsg() { m_sellClick.Reset(); }

void GoldItemWindow::OnSellClick() {
  MainWindow::Instance().ShowFlyMoney(10);
  CurrencyMgr& wallet = CurrencyMgr::Instance();
  wallet.SetGold(wallet.Gold() + reward);
  WindowMgr::Instance().CloseWindow<GoldItemWindow>();
  // Comes last, so the gold is already paid whatever happens to the advert.
  AdManager::Instance().ShowInterstitialAD();
}

} // namespace game
