// FlyRewardWindow: the offer behind a tapped flying bonus — free coins, the speed boost or the income
// boost, each for a rewarded advert watched to the end.
//
// Controls ("Root" pops in from scale 0 over 0.3 s when the window opens):
//   Root/BG/btnClose   closes, granting nothing       Root/BG/txtTitle  "Free Coin", "Speed Boost", "Income Boost"
//   Root/BG/Coin[/txtCount|/btnCollect]                the coin offer and its amount
//   Root/BG/Speed[/btnBoost]   Root/BG/Income[/btnIncomeBoost]   the two boost offers
// OpenWindow(type, reward) shows only the part of that kind and opens the window. Each action button asks
// the ad policy for the rewarded advert named after the kind (AdManager::ShowRewardAD); only its success
// grants: IncomeBoost -> OpenIncomeBoost, Boost -> OpenBoost (the map manager starts the 180-s boost),
// Coin -> gold += reward and ten coins fly to the counter; then the window closes. Without an advert
// (none loaded, failed, closed early) nothing is granted and the window stays open. The run's thread only.
#pragma once

#include <string_view>

#include "engine/anim/Tween.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScopedListener.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseWindow.h"
#include "game/ui/FlyRewardType.h"

namespace game {

class FlyRewardWindow : public BaseWindowWrapper<FlyRewardWindow> {
public:
  static constexpr std::string_view kTypeName = "FlyRewardWindow";
  static constexpr float POP_TIME = 0.3f; // seconds of the pop-in

  void InitCtrl() override;
  void OnPreOpen() override;
  void OnOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  void OpenWindow(FlyRewardType _type, double _reward);
  void OnAdClick();
  void SuccessAD();
  void OnCloseClick();

  [[nodiscard]] FlyRewardType CurRewardType() const { return curRewardType; }
  [[nodiscard]] double Reward() const { return reward; }

private:
  engine::WeakRef<engine::GameObject> bg;
  engine::WeakRef<engine::Button> btnClose;
  engine::WeakRef<engine::Text> txtTitle;
  engine::WeakRef<engine::GameObject> goCoin;
  engine::WeakRef<engine::Text> txtReward;
  engine::WeakRef<engine::Button> btnCollect;
  engine::WeakRef<engine::GameObject> goSpeed;
  engine::WeakRef<engine::Button> btnBoost;
  engine::WeakRef<engine::GameObject> goIncome;
  engine::WeakRef<engine::Button> btnIncome;
  double reward = 0;
  FlyRewardType curRewardType = FlyRewardType::Coin;
  engine::Tween m_pop;

  engine::ScopedListener m_closeClick;
  engine::ScopedListener m_collectClick;
  engine::ScopedListener m_boostClick;
  engine::ScopedListener m_incomeClick;
};

} // namespace game
