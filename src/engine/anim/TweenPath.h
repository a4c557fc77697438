// TweenPath: the curve math behind path tweens, kept apart so it can be checked on its own.
//
// A path is a list of waypoints. A Linear path is the polyline through them. A Catmull-Rom path is the
// uniform Catmull-Rom spline through them, sampled `samplesPerSegment` times per segment into a polyline;
// the spline needs a control point before the first waypoint and after the last, and uses the
// reflections 2*P0 - P1 and 2*Pn - Pn-1, so the curve leaves the first point heading to the second and
// arrives at the last point from the one before it. Tweens then move along the polyline at constant
// speed (by arc length). Pure functions; they write only into the caller's vectors, reusing capacity.
#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class PathType { Linear, CatmullRom };

// The uniform Catmull-Rom point between p1 (t = 0) and p2 (t = 1), with neighbours p0 and p3.
[[nodiscard]] glm::vec3 CatmullRomPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                        const glm::vec3& p3, float t);

// Fills `out` with the polyline of a path through `waypoints` (first and last waypoint included; every
// waypoint is a vertex of the result). samplesPerSegment: >= 1, only used by CatmullRom.
void BuildPathPolyline(std::span<const glm::vec3> waypoints, PathType type, int samplesPerSegment,
                       std::vector<glm::vec3>& out);

// Fills `cumulative` with the distance from the first vertex to each vertex of `polyline`; returns the
// total length.
float MeasurePolyline(std::span<const glm::vec3> polyline, std::vector<float>& cumulative);

// The point at `distance` along the polyline (clamped to its ends), and in `direction` the unit direction
// of the segment it lies on (zero for a polyline with no length).
glm::vec3 PointAtDistance(std::span<const glm::vec3> polyline, std::span<const float> cumulative, float distance,
                          glm::vec3* direction = nullptr);

} // namespace engine
