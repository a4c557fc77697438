// FxEarnProxy: the floating "+125" over a worker that passed an income line, or over a floor that sold
// its ore. Taken from the pool as "coinCount" (pool folder "Particle") by EarnTexts, which merges and caps
// them; it shows for 2 s of game time, fading over its last half second, and goes back to the pool by itself.
//
//   SetData(gain)   restarts its animation, shows "+" and the gain in short units (three units, whole
//                   numbers), with " <size=3>x2</size>" appended while the income boost runs; activates
//                   the object and returns it to the pool after 2 s of game time (its own countdown, so a
//                   steady stream of earnings allocates nothing)
//   AddGain(gain)   adds to the amount shown (a payment merged into this text); its time is not restarted
//   Leave()         fades out within kLeaveSeconds and then goes back to the pool (a newer text took its place)
//   ClearData()     back to the pool now (the parent is kept)
// The text is the Text on the child "Text (TMP)" (a world-space canvas). The run's thread only.
#pragma once

#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace game {

class FxEarnProxy : public engine::RegisteredComponent<FxEarnProxy> {
public:
  static constexpr std::string_view kTypeName = "FxEarnProxy";
  static void DescribeFields(engine::FieldTable<FxEarnProxy>& /*fields*/) {}

  static constexpr float kShowSeconds = 2.0f;
  static constexpr float kFadeSeconds = 0.5f;  // the last part of its time, in which it fades out
  static constexpr float kLeaveSeconds = 0.2f; // what is left of its time once it leaves

  void SetData(double gain);
  void AddGain(double gain);
  void Leave();
  void ClearData();

  [[nodiscard]] engine::Text* Label() const { return txtEarn.Get(); }
  [[nodiscard]] double Gain() const { return m_gain; }
  [[nodiscard]] bool IsShown() const { return m_timeLeft > 0.0f; }
  [[nodiscard]] bool IsLeaving() const { return m_leaving; }
  [[nodiscard]] int Showing() const { return m_showing; } // counts SetData calls: a pooled text's new life

private:
  void Awake() override;
  void Update() override;
  void ShowGain();
  void ShowAlpha();

  engine::WeakRef<engine::Animator> animEarn;
  engine::WeakRef<engine::Text> txtEarn;
  float m_timeLeft = 0.0f; // seconds until it goes back to the pool; 0 while not shown
  double m_gain = 0;
  bool m_leaving = false;
  int m_showing = 0;
  float m_baseAlpha = 1.0f; // the template's alpha of the text
};

} // namespace game
