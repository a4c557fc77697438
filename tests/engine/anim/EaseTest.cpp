// Eases against values worked out by hand from the published formulas, and the ends of every curve.
#include <gtest/gtest.h>

#include "engine/anim/Ease.h"

namespace engine {
namespace {

// Evaluate(ease, t) has to land within 1e-5 of expected, since the table holds rounded decimals
// and the curves run in float.
struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Worked by hand: e.g. OutBounce(0.5) = 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625,
// OutElastic(0.5) = 2^-5 * sin(4.25 * 2pi/3) + 1 = 1 + 0.5 / 32.
const EaseCase kCases[] = {
    {Ease::Linear, 0.3f, 0.3f},           {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},     {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},  {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},     {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InSine, 0.5f, 0.29289322f},    {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.5f, 0.5f},        {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},      {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.13397460f},    {Ease::OutCirc, 0.5f, 0.86602540f},
    {Ease::InOutCirc, 0.25f, 0.0669873f}, {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},  {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InBounce, 0.5f, 0.234375f},    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.2f, 0.3025f},     {Ease::InOutBounce, 0.25f, 0.1171875f},
};

TEST(EaseTest, MatchesHandComputedValues) {
  for (const EaseCase& c : kCases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
  }
}

TEST(EaseTest, EveryCurveRunsFromZeroToOneAndNamesRoundTrip) {
  // Walks the enum by number, so the curves have to be numbered from 0 without gaps and Count has
  // to stay last. A curve added before Count is then covered here without a table entry.
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    const Ease ease = static_cast<Ease>(i);
    // The ends are compared exactly, unlike the table. A plain exponential such as 1 - 2^(-10t)
    // gives about 0.99902 at t = 1, so a formula alone does not satisfy this.
    EXPECT_EQ(Evaluate(ease, 0), 0.0f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 1), 1.0f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 2), 1.0f) << EaseName(ease) << " clamps past the end";
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(ParseEase(EaseName(ease), parsed)) << EaseName(ease);
    EXPECT_EQ(parsed, ease);
  }
  // Seeded with a curve that is not the default, so a parser that wrote the default on failure
  // would show. The rejected name begins with OutQuad, which also rules out matching by prefix.
  Ease untouched = Ease::InSine;
  EXPECT_FALSE(ParseEase("OutQuadratic", untouched));
  EXPECT_EQ(untouched, Ease::InSine);
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

} // namespace
} // namespace engine
