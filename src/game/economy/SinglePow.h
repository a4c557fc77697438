// SinglePow: the single-precision power every price and earning of the economy uses. It is the double power
// of the two values widened from float, narrowed back to float, so prices come out to the last bit as the
// game's tables give them (20.060001373291016 for the second worker). Callers keep the rest of their step in
// float where the rule says single precision; nothing here is fused or reordered.
#pragma once

#include <cmath>

namespace game {

[[nodiscard]] inline float SinglePow(float base, float exponent) {
  return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

} // namespace game
