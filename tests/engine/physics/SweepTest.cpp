// The shape tests behind trigger contacts: core distances against values worked out by hand, and swept
// overlaps where a test of the end positions alone, or of boxes around the motion, would answer wrongly.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/Sweep.h"

namespace engine {
namespace {

// Builds small shapes from a centre, a radius and up to three half-axis vectors, then runs them
// through two tables of cases. The first table checks the distance between shapes of zero radius,
// the second whether two moving shapes touch at some moment of their motion. Each case runs in
// both argument orders, since neither answer may depend on which shape comes first.
ColliderShape Point(glm::vec3 center, float radius = 0) {
  ColliderShape shape;
  shape.center = center;
  shape.radius = radius;
  return shape;
}

// `half` runs from the centre to one end, so {0, 1, 0} gives a segment 2 long.
ColliderShape Segment(glm::vec3 center, glm::vec3 half, float radius = 0) {
  ColliderShape shape = Point(center, radius);
  shape.axes[0] = half;
  shape.axisCount = 1;
  return shape;
}

// Each vector is a half edge in world directions, which lets a box be turned without a separate
// rotation.
ColliderShape Box(glm::vec3 center, glm::vec3 x, glm::vec3 y, glm::vec3 z) {
  ColliderShape shape = Point(center);
  shape.axes[0] = x;
  shape.axes[1] = y;
  shape.axes[2] = z;
  shape.axisCount = 3;
  return shape;
}

ColliderShape Box(glm::vec3 center, glm::vec3 half) {
  return Box(center, {half.x, 0, 0}, {0, half.y, 0}, {0, 0, half.z});
}

const float kRoot2 = std::sqrt(2.0f);

TEST(SweepTest, CoreDistancesMatchTheGeometry) {
  // A unit vector at 45 degrees. With {-y, x} as the second axis, the turned box has a corner at
  // (sqrt 2, 0), hence the expected 3 - sqrt 2.
  const glm::vec3 d45(kRoot2 / 2, kRoot2 / 2, 0);
  struct Case {
    const char* name;
    ColliderShape a, b;
    float distance;
  };
  // Overlapping cores give 0, not a negative depth. Box to box is 3 - 1 - 0.5 = 1.5 along x; the
  // 0.2 offset in y changes nothing.
  const Case cases[] = {
      {"point to point", Point({0, 0, 0}), Point({3, 4, 0}), 5},
      {"segment end to point", Segment({0, 0, 0}, {0, 1, 0}), Point({2, 5, 0}), std::sqrt(20.0f)},
      {"segment side to point", Segment({0, 0, 0}, {0, 1, 0}), Point({2, 0.5f, 0}), 2},
      {"skew segments", Segment({0, 0, 0}, {1, 0, 0}), Segment({0.5f, 2, 0}, {0, 0, 1}), 2},
      {"box face to point", Box({0, 0, 0}, glm::vec3(1)), Point({3, 0.5f, -0.5f}), 2},
      {"box corner to point", Box({0, 0, 0}, glm::vec3(1)), Point({2, 2, 2}), std::sqrt(3.0f)},
      {"turned box to point", Box({0, 0, 0}, d45, {-d45.y, d45.x, 0}, {0, 0, 1}), Point({3, 0, 0}), 3 - kRoot2},
      {"box to box", Box({0, 0, 0}, glm::vec3(1)), Box({3, 0.2f, 0}, glm::vec3(0.5f)), 1.5f},
      {"boxes overlapping", Box({0, 0, 0}, glm::vec3(1)), Box({1.5f, 0, 0}, glm::vec3(1)), 0},
      {"segment through a box", Segment({0, 0, 0}, {0, 5, 0}), Box({0, 0, 0}, {0.01f, 0.01f, 0.01f}), 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CoreDistance(c.a, c.b), c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(CoreDistance(c.b, c.a), c.distance, 1e-4f) << c.name << " (swapped)";
  }
}

TEST(SweepTest, SweptOverlapFollowsTheWholeMotion) {
  const ColliderShape line = Box({0, 0, 0}, {0.001f, 1, 1}); // a thin line across X at x = 0
  // Corner of a unit box at (1, 1, 0); a path along x + y = c passes it at (c - 2) / sqrt 2.
  const ColliderShape corner = Box({0, 0, 0}, glm::vec3(1));
  const float c = 2 + 0.3f * kRoot2;
  // Shapes are given where the motion ends, so the start is end - motion, about (6.21, -3.79) to
  // (-3.79, 6.21). Halfway, at (1.21, 1.21), the path is 0.3 from the corner: radius 0.29 misses
  // and 0.31 touches, though a box around the motion would cover the corner both times.
  const glm::vec3 diagonalEnd(c / 2 - 5, c / 2 + 5, 0), diagonalMotion(-10, 10, 0);
  struct Case {
    const char* name;
    ColliderShape a;
    glm::vec3 aMotion;
    ColliderShape b;
    glm::vec3 bMotion;
    bool touch;
  };
  // The near misses turn on the radius: at y = 1.12 the sphere reaches down to 1.02, above the
  // line's top at 1, while at 1.08 it reaches 0.98. The capsule's end likewise reaches z = 1.32 -
  // 0.2 - 0.1 = 1.02, or 0.95 from 1.25.
  const Case cases[] = {
      {"jumps over the line", Point({5, 0, 0}, 0.1f), {10, 0, 0}, line, {0, 0, 0}, true},
      {"passes just above it", Point({5, 1.12f, 0}, 0.1f), {10, 0, 0}, line, {0, 0, 0}, false},
      {"grazes its top edge", Point({5, 1.08f, 0}, 0.1f), {10, 0, 0}, line, {0, 0, 0}, true},
      {"stops short of it", Point({-0.2f, 0, 0}, 0.1f), {5, 0, 0}, line, {0, 0, 0}, false},
      {"line sweeps over a still worker",
       Box({-5, 0, 0}, {0.001f, 1, 1}),
       {-8, 0, 0},
       Point({-3, 0.5f, 0}, 0.1f),
       {0, 0, 0},
       true},
      {"moving together never meet", Point({5, 0, 0}, 0.1f), {10, 0, 0}, Point({7, 0, 0}, 0.1f), {10, 0, 0}, false},
      {"moving apart having crossed", Point({5, 0, 0}, 0.1f), {10, 0, 0}, Point({-5, 0, 0}, 0.1f), {-10, 0, 0}, true},
      {"rounds the corner outside", Point(diagonalEnd, 0.29f), diagonalMotion, corner, {0, 0, 0}, false},
      {"clips the corner", Point(diagonalEnd, 0.31f), diagonalMotion, corner, {0, 0, 0}, true},
      {"capsule lying along the line misses",
       Segment({5, 0, 1.32f}, {0, 0, 0.2f}, 0.1f),
       {10, 0, 0},
       line,
       {0, 0, 0},
       false},
      {"capsule end clips the line", Segment({5, 0, 1.25f}, {0, 0, 0.2f}, 0.1f), {10, 0, 0}, line, {0, 0, 0}, true},
      {"still and apart", Point({0.2f, 0, 0}, 0.1f), {0, 0, 0}, line, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SweptOverlap(c.a, c.aMotion, c.b, c.bMotion), c.touch) << c.name;
    // Each motion must swap along with its shape.
    EXPECT_EQ(SweptOverlap(c.b, c.bMotion, c.a, c.aMotion), c.touch) << c.name << " (swapped)";
  }
}

} // namespace
} // namespace engine
