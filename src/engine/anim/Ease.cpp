/*
 * Turns linear progress into eased progress and converts between easing values and their names.
 * Evaluate clamps its input once, then picks a formula; the power and bounce curves share helpers,
 * the others are written out in place. Most In, Out and InOut versions are one shape reused: Out
 * is In turned half round, and InOut squeezes both into half the range each. Names come from one
 * table indexed by the enum value, which serves lookup in both directions.
 */
#include "engine/anim/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;            // overshoot of In/Out Back
constexpr float kBackInOut = kBack * 1.525f; // overshoot of InOutBack
// The elastic sine is fed 10 * t, so this factor gives one full swing per 0.3 of t; the InOut
// factor with 20 * t gives one per 0.225.
constexpr float kElastic = 2 * kPi / 3;
constexpr float kElasticInOut = 2 * kPi / 4.5f;

// Four parabolas of equal steepness. Because n equals d * d, each arc reaches exactly 1 where it
// meets the next, so changing one constant alone opens a jump. For t = 0.5 the second arc applies:
// t becomes about -0.045, giving 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) {
    return n * t * t;
  }
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// In, Out and InOut of t^power.
float InPow(float t, int power) { return std::pow(t, static_cast<float>(power)); }
float OutPow(float t, int power) { return 1 - std::pow(1 - t, static_cast<float>(power)); }
// Both halves meet at 0.5. With power 3, t = 0.25 gives 4 * 0.015625 = 0.0625 and t = 0.75 gives 1
// - 0.125 / 2 = 0.9375.
float InOutPow(float t, int power) {
  return t < 0.5f ? std::pow(2.0f, static_cast<float>(power - 1)) * std::pow(t, static_cast<float>(power))
                  : 1 - std::pow(-2 * t + 2, static_cast<float>(power)) / 2;
}

// Must stay in enum order, since the position is the value. A forgotten entry still compiles and
// leaves an empty name at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Ease::Count)> kNames = {
    "Linear",    "InQuad",     "OutQuad",    "InOutQuad",    "InCubic",    "OutCubic",  "InOutCubic", "InQuart",
    "OutQuart",  "InOutQuart", "InQuint",    "OutQuint",     "InOutQuint", "InSine",    "OutSine",    "InOutSine",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",     "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};

} // namespace

float Evaluate(Ease ease, float t) {
  // Keeps the square roots below from going negative and lets the exact tests against 0 and 1
  // catch out-of-range input.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
  case Ease::Linear: return t;
  case Ease::InQuad: return InPow(t, 2);
  case Ease::OutQuad: return OutPow(t, 2);
  case Ease::InOutQuad: return InOutPow(t, 2);
  case Ease::InCubic: return InPow(t, 3);
  case Ease::OutCubic: return OutPow(t, 3);
  case Ease::InOutCubic: return InOutPow(t, 3);
  case Ease::InQuart: return InPow(t, 4);
  case Ease::OutQuart: return OutPow(t, 4);
  case Ease::InOutQuart: return InOutPow(t, 4);
  case Ease::InQuint: return InPow(t, 5);
  case Ease::OutQuint: return OutPow(t, 5);
  case Ease::InOutQuint: return InOutPow(t, 5);
  case Ease::InSine: return 1 - std::cos(t * kPi / 2);
  case Ease::OutSine: return std::sin(t * kPi / 2);
  case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
  // Without the test the curve would start at 2^-10, about 0.001, instead of 0.
  case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
  case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
  case Ease::InOutExpo:
    if (t == 0 || t == 1) {
      return t;
    }
    return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
  case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
  case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
  case Ease::InOutCirc:
    return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
  // Dips below 0 first: t = 0.5 gives about -0.088.
  case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
  case Ease::OutBack: {
    const float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
  }
  case Ease::InOutBack: {
    const float u = 2 * t;
    return t < 0.5f ? (u * u * ((kBackInOut + 1) * u - kBackInOut)) / 2
                    : ((u - 2) * (u - 2) * ((kBackInOut + 1) * (u - 2) + kBackInOut) + 2) / 2;
  }
  case Ease::InElastic:
    if (t == 0 || t == 1) {
      return t;
    }
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
  case Ease::OutElastic:
    if (t == 0 || t == 1) {
      return t;
    }
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
  case Ease::InOutElastic:
    if (t == 0 || t == 1) {
      return t;
    }
    return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                    : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2 + 1;
  case Ease::InBounce: return 1 - OutBounce(1 - t);
  case Ease::OutBounce: return OutBounce(t);
  case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  // Count and values outside the enum fall through to linear progress.
  case Ease::Count: break;
  }
  return t;
}

std::string_view EaseName(Ease ease) {
  // A negative value becomes a huge index, so one comparison rejects both ends.
  const auto index = static_cast<size_t>(ease);
  return index < kNames.size() ? kNames[index] : std::string_view("?");
}

bool ParseEase(std::string_view name, Ease& out) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

} // namespace engine
