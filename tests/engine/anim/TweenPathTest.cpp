// Path curves: Catmull-Rom samples against points worked out by hand, and walking a polyline by length.
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/TweenPath.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(TweenPathTest, CatmullRomSamplesMatchHandComputedPoints) {
  // Four waypoints, two samples per segment. The end segments use the reflected control points
  // 2*P0 - P1 = (-1, 0, 0) and 2*P3 - P2 = (4, 1, 0). Midpoints by the uniform formula
  // 0.5 * (2 p1 + (p2 - p0) t + (2 p0 - 5 p1 + 4 p2 - p3) t^2 + (3 p1 - p0 - 3 p2 + p3) t^3) at t = 0.5:
  //   y of segment 0: 0.5 * (-0.25 + 0.125) = -0.0625; segment 2: 0.5 * (2 + 0.5 - 0.5 + 0.125) = 1.0625.
  const std::vector<glm::vec3> waypoints = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}};
  const std::vector<glm::vec3> expected = {{0, 0, 0}, {0.5f, -0.0625f, 0}, {1, 0, 0}, {1.5f, 0.5f, 0},
                                           {2, 1, 0}, {2.5f, 1.0625f, 0},  {3, 1, 0}};
  std::vector<glm::vec3> polyline;
  BuildPathPolyline(waypoints, PathType::CatmullRom, 2, polyline);
  ASSERT_EQ(polyline.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ExpectNear(polyline[i], expected[i], "sample");
  }
  // Ten samples per segment, as the ore path uses: 3 segments * 10 + the first point, waypoints exact.
  BuildPathPolyline(waypoints, PathType::CatmullRom, 10, polyline);
  ASSERT_EQ(polyline.size(), 31u);
  for (size_t i = 0; i < waypoints.size(); ++i) {
    EXPECT_EQ(polyline[i * 10], waypoints[i]);
  }
  // A linear path is the waypoints themselves.
  BuildPathPolyline(waypoints, PathType::Linear, 10, polyline);
  EXPECT_EQ(polyline, waypoints);
}

TEST(TweenPathTest, PointAtDistanceWalksByLengthAndSkipsEmptySegments) {
  // An L of lengths 4 and 3 with a repeated corner (a zero-length segment).
  const std::vector<glm::vec3> polyline = {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 3}};
  std::vector<float> cumulative;
  ASSERT_FLOAT_EQ(MeasurePolyline(polyline, cumulative), 7.0f);
  struct Case {
    float distance;
    glm::vec3 point;
    glm::vec3 direction;
  };
  const Case cases[] = {
      {-1, {0, 0, 0}, {1, 0, 0}}, {2, {2, 0, 0}, {1, 0, 0}}, {4, {4, 0, 0}, {1, 0, 0}},
      {5, {4, 0, 1}, {0, 0, 1}},  {7, {4, 0, 3}, {0, 0, 1}}, {9, {4, 0, 3}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    glm::vec3 direction;
    const glm::vec3 point = PointAtDistance(polyline, cumulative, c.distance, &direction);
    ExpectNear(point, c.point, "point");
    ExpectNear(direction, c.direction, "direction");
  }
}

} // namespace
} // namespace engine
