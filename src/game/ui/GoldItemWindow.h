// GoldItemWindow: the gold offer behind the HUD's tip-gold button — coins without an advert.
//
// OpenWindow() draws the amount, the map manager's income per second times a whole number from 30 to 59,
// and opens the window; opening shows it in "Root/BG/Coin/txtCount". "Root/BG/Coin/btnCollect" pays it:
// ten coins fly to the counter, gold += reward, the window closes, and an interstitial is tried (the ad
// policy decides whether one is due). Closing clears the map manager's tip-gold flag, so its timer can
// raise the next offer. The title, description and icon keep the template's content; a tap beside the panel (or
// the back key) closes the window without paying. The run's thread only.
#pragma once

#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScopedListener.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseWindow.h"

namespace game {

class GoldItemWindow : public BaseWindowWrapper<GoldItemWindow> {
public:
  static constexpr std::string_view kTypeName = "GoldItemWindow";
  static constexpr int MIN_SECONDS = 30; // the offer is this many seconds of income, at least
  static constexpr int MAX_SECONDS = 59; // and at most (inclusive)

  void InitCtrl() override;
  void OnPreOpen() override;
  void OnPreClose() override;
  void InitMsg() override;
  void ClearMsg() override;

  void OpenWindow();
  void OnSellClick();

  [[nodiscard]] double Reward() const { return reward; }

private:
  engine::WeakRef<engine::Button> btnSell;
  engine::WeakRef<engine::Text> txtTitle;
  engine::WeakRef<engine::Text> txtDesc;
  engine::WeakRef<engine::Text> txtCount;
  engine::WeakRef<engine::Image> imgIcon;
  double reward = 0;
  engine::ScopedListener m_sellClick;
};

} // namespace game
