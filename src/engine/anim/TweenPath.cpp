/*
 * Turns waypoints into a polyline, measures it, and then finds points on it by distance travelled.
 * The steps share no state: the vector filled by BuildPathPolyline goes to MeasurePolyline, and
 * both results go to PointAtDistance, which relies on one cumulative entry per vertex. A rebuilt
 * polyline must therefore be measured again before the next lookup.
 */
#include "engine/anim/TweenPath.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {

glm::vec3 CatmullRomPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

void BuildPathPolyline(std::span<const glm::vec3> waypoints, PathType type, int samplesPerSegment,
                       std::vector<glm::vec3>& out) {
  out.clear();
  if (waypoints.empty()) {
    return;
  }
  out.push_back(waypoints[0]);
  const size_t last = waypoints.size() - 1;
  if (type == PathType::Linear || last == 0) {
    out.insert(out.end(), waypoints.begin() + 1, waypoints.end());
    return;
  }
  const int samples = std::max(1, samplesPerSegment);
  for (size_t i = 0; i < last; ++i) {
    const glm::vec3& p1 = waypoints[i];
    const glm::vec3& p2 = waypoints[i + 1];
    const glm::vec3 p0 = i == 0 ? 2.0f * p1 - p2 : waypoints[i - 1];
    const glm::vec3 p3 = i + 1 == last ? 2.0f * p2 - p1 : waypoints[i + 2];
    // Starts at 1 because the segment's first point is already in the list. Three waypoints with 4
    // samples give 1 + 2 * 4 = 9 vertices.
    for (int k = 1; k < samples; ++k) {
      out.push_back(CatmullRomPoint(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(samples)));
    }
    out.push_back(p2); // exact, so every waypoint is hit
  }
}

float MeasurePolyline(std::span<const glm::vec3> polyline, std::vector<float>& cumulative) {
  cumulative.clear();
  float total = 0;
  for (size_t i = 0; i < polyline.size(); ++i) {
    if (i > 0) {
      total += glm::distance(polyline[i - 1], polyline[i]);
    }
    cumulative.push_back(total);
  }
  return total;
}

glm::vec3 PointAtDistance(std::span<const glm::vec3> polyline, std::span<const float> cumulative, float distance,
                          glm::vec3* direction) {
  if (direction != nullptr) {
    *direction = glm::vec3(0);
  }
  if (polyline.empty()) {
    return glm::vec3(0);
  }
  if (polyline.size() == 1 || cumulative.back() <= 0) {
    return polyline.front();
  }
  distance = std::clamp(distance, 0.0f, cumulative.back());
  // The first vertex at or beyond the distance ends the segment we are on (skipping zero-length ones).
  size_t end =
      static_cast<size_t>(std::lower_bound(cumulative.begin() + 1, cumulative.end(), distance) - cumulative.begin());
  end = std::min(end, polyline.size() - 1);
  // With distances 0, 0, 5 and distance 0 the search stops at vertex 1, whose segment has no
  // length; moving on to vertex 2 gives a usable direction.
  while (end + 1 < polyline.size() && cumulative[end] <= cumulative[end - 1]) {
    ++end;
  }
  const size_t begin = end - 1;
  const float length = cumulative[end] - cumulative[begin];
  if (length <= 0) {
    return polyline[end];
  }
  if (direction != nullptr) {
    *direction = (polyline[end] - polyline[begin]) / length;
  }
  // For distances 0, 3, 7 and distance 4, end is 2, the length is 4 and f is 0.25.
  const float f = (distance - cumulative[begin]) / length;
  return polyline[begin] + (polyline[end] - polyline[begin]) * f;
}

} // namespace engine
