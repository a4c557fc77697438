// VornMsgTipWindow: a short notice that closes by itself ("No Ad Ready!", "Diamond not enough").
//
// ShowTip(key, values) shows the key's text in the current language, formatted with the values (the label
// keeps the key, so a language change relabels it), logs the notice in English, and opens the window; ShowNoAdTip() is
// the ad policy's notice. Once open it counts 1.5 s of frame time (closeTime), then sets the "Close" trigger of the
// animator on "Root/imgBG" (when there is one) and closes 0.5 s later. The button "Root/btnClose" ends the wait at once
// (the close starts on the next frame); during the last 0.5 s it changes nothing. A tip shown while one is open only
// changes the text: the count goes on. Install() makes it the ad policy's "No Ad Ready!" tip for the run. The run's
// thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScopedListener.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseWindow.h"

namespace game {

class VornMsgTipWindow : public BaseWindowWrapper<VornMsgTipWindow> {
public:
  static constexpr std::string_view kTypeName = "VornMsgTipWindow";
  static constexpr float CLOSE_DELAY = 0.5f; // seconds from the "Close" trigger to the closing

  // The ad policy shows its "No Ad Ready!" through this window from now on (per run).
  static void Install();

  void InitCtrl() override;
  void OnPreOpen() override;
  void OnOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  void ShowTip(std::string_view titleStr, std::vector<std::string> objs = {});
  void ShowNoAdTip();
  void OnCloseClick();

  [[nodiscard]] bool ClosePending() const { return static_cast<bool>(coDelay); }
  [[nodiscard]] float CurTime() const { return curTime; }

protected:
  void Update() override;

private:
  engine::Routine DelayClose();

  engine::WeakRef<engine::Text> txtTitle;
  engine::WeakRef<engine::Animator> m_anim;
  engine::WeakRef<engine::Button> btnClose;
  float curTime = 0;
  float closeTime = 1.5f; // seconds the tip stays
  engine::RoutineHandle coDelay;
  engine::ScopedListener m_closeClick;
};

} // namespace game
