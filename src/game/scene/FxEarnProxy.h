// FxEarnProxy: the floating "+125" over a worker that passed an income line, or over a floor that sold
// its ore. Taken from the pool as "coinCount" (pool folder "Particle"); it shows for 2 s of game time and
// goes back to the pool by itself.
//
//   SetData(gain)   restarts its animation, shows "+" and the gain in short units (three units, whole
//                   numbers), with " <size=3>x2</size>" appended while the income boost runs; activates
//                   the object and returns it to the pool after 2 s of game time (its own countdown, so a
//                   steady stream of earnings allocates nothing)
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

  void SetData(double gain);
  void ClearData();

  [[nodiscard]] engine::Text* Label() const { return txtEarn.Get(); }

private:
  void Awake() override;
  void Update() override;

  engine::WeakRef<engine::Animator> animEarn;
  engine::WeakRef<engine::Text> txtEarn;
  float m_timeLeft = 0.0f; // seconds until it goes back to the pool; 0 while not shown
};

} // namespace game
