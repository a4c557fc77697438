// Ease: the standard Penner easing curves, mapping a tween's linear progress t in [0, 1] to eased progress.
//
// Every curve gives 0 at t = 0 and 1 at t = 1; Back and Elastic overshoot in between, Bounce stays in
// [0, 1]. The formulas are the usual published ones (Back's overshoot 1.70158, Elastic's period 1/3 for
// In and Out, 1/4.5 for InOut). Ease::OutQuad is the default of every tween, because the game's timing
// was designed around it. Pure functions; safe anywhere.
#pragma once

#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Count
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t; t outside [0, 1] is clamped.
[[nodiscard]] float Evaluate(Ease ease, float t);

// The enumerator's name ("OutQuad"), for logs and data files; "?" for an out-of-range value.
[[nodiscard]] std::string_view EaseName(Ease ease);
// The ease called `name`; false (and `out` untouched) when no ease has that name.
[[nodiscard]] bool ParseEase(std::string_view name, Ease& out);

} // namespace engine
