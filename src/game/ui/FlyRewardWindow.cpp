/*
 * Offers one of three rewards and grants it when the rewarded advert succeeds. OpenWindow stores
 * the kind and amount, fills the matching part and asks WindowMgr to open the window; OnPreOpen
 * and OnOpen then run the pop-in. A click on an action button goes through OnAdClick to the advert
 * request, whose success callback, SuccessAD, reads the stored kind and amount, grants the reward
 * and closes the window.
 */
#include "game/ui/FlyRewardWindow.h"

#include "engine/anim/TweenManager.h"
#include "game/data/ToolMgr.h"
#include "game/data/UtilText.h"
#include "game/economy/CurrencyMgr.h"
#include "game/frame/Send.h"
#include "game/frame/TableEnum.h"
#include "game/frame/Util.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/RewardAdRequest.h"
#include "game/ui/main/MainWindow.h"

namespace game {

namespace {

using Util::SetShown;

} // namespace

void FlyRewardWindow::InitCtrl() {
  bg = FindChild("Root");
  btnClose = FindControl<engine::Button>("Root/BG/btnClose", "Button");
  txtTitle = FindControl<engine::Text>("Root/BG/txtTitle", "Text");
  goCoin = FindChild("Root/BG/Coin");
  txtReward = FindControl<engine::Text>("Root/BG/Coin/txtCount", "Text");
  btnCollect = FindControl<engine::Button>("Root/BG/Coin/btnCollect", "Button");
  goSpeed = FindChild("Root/BG/Speed");
  btnBoost = FindControl<engine::Button>("Root/BG/Speed/btnBoost", "Button");
  goIncome = FindChild("Root/BG/Income");
  btnIncome = FindControl<engine::Button>("Root/BG/Income/btnIncomeBoost", "Button");
}

// Writes to the controls before the window is opened, so InitCtrl must have filled the references
// by then; an empty one is skipped and its text stays as it was.
void FlyRewardWindow::OpenWindow(FlyRewardType _type, double _reward) {
  curRewardType = _type;
  reward = _reward;
  SetShown(goCoin.Get(), _type == FlyRewardType::Coin);
  SetShown(goSpeed.Get(), _type == FlyRewardType::Boost);
  SetShown(goIncome.Get(), _type == FlyRewardType::IncomeBoost);
  switch (_type) {
  case FlyRewardType::Coin:
    Util::SetText(txtTitle.Get(), "Free Coin");
    if (engine::Text* label = txtReward.Get()) {
      label->SetText(ToolMgr::Instance().ACNum(reward, false, 3));
    }
    break;
  case FlyRewardType::Boost: Util::SetText(txtTitle.Get(), "Speed Boost"); break;
  case FlyRewardType::IncomeBoost: Util::SetText(txtTitle.Get(), "Income Boost"); break;
  }
  WindowMgr::Instance().OpenWindow<FlyRewardWindow>();
}

void FlyRewardWindow::OnPreOpen() {
  // A pop-in still running from an earlier opening is stopped first, or it would go on changing
  // the scale after the reset to zero.
  m_pop.Kill(false);
  if (engine::GameObject* root = bg.Get()) {
    root->transform().SetLocalScale(glm::vec3(0.0f));
  }
}

void FlyRewardWindow::OnOpen() {
  if (engine::GameObject* root = bg.Get()) {
    m_pop = engine::Tweens::Scale(root->transform(), glm::vec3(1.0f), POP_TIME);
  }
}

void FlyRewardWindow::InitMsg() {
  m_closeClick = ListenClick(btnClose.Get(), [this] { OnCloseClick(); });
  // The three action buttons share one handler, because only one part is visible and curRewardType
  // already tells which offer was taken.
  m_collectClick = ListenClick(btnCollect.Get(), [this] { OnAdClick(); });
  m_boostClick = ListenClick(btnBoost.Get(), [this] { OnAdClick(); });
  m_incomeClick = ListenClick(btnIncome.Get(), [this] { OnAdClick(); });
}

void FlyRewardWindow::ClearMsg() {
  m_closeClick.Reset();
  m_collectClick.Reset();
  m_boostClick.Reset();
  m_incomeClick.Reset();
}

void FlyRewardWindow::OnAdClick() {
  // The placement name comes from the enum's table, so IncomeBoost asks for "IncomeBoost". The
  // callback holds this window's pointer, so the window object must still exist when the advert
  // ends.
  RequestRewardAD(
      TableEnumName(curRewardType), [this] { SuccessAD(); }, nullptr);
}

void FlyRewardWindow::SuccessAD() {
  switch (curRewardType) {
  case FlyRewardType::IncomeBoost: Send::SendMsg(SendType::OpenIncomeBoost, MsgArgs::Empty()); break;
  case FlyRewardType::Boost: Send::SendMsg(SendType::OpenBoost, MsgArgs::Empty()); break;
  case FlyRewardType::Coin: {
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    // SetGold takes the new total, not an increment: with 500 gold and a reward of 200 it is given
    // 700.
    wallet.SetGold(wallet.Gold() + reward);
    MainWindow::Instance().ShowFlyMoney(10);
    break;
  }
  }
  WindowMgr::Instance().CloseWindow<FlyRewardWindow>();
}

void FlyRewardWindow::OnCloseClick() { WindowMgr::Instance().CloseWindow<FlyRewardWindow>(); }

} // namespace game
