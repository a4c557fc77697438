// Sweep: whether two collider shapes touch at any moment of one frame's motion.
//
// A shape is a convex core — a point (sphere), a segment (capsule) or a parallelepiped (box, possibly
// sheared by a non-uniform parent scale) — grown by a radius. Two shapes touch when the distance between
// their cores is at most the sum of their radii. Over a frame each shape's centre moves on a straight line
// from where it was at the last contact pass to where it is now; both move at once, so only their relative
// motion counts, and the moving core swept along that motion is still a convex polytope. The distance
// between the swept core and the other core is found with GJK (Gilbert–Johnson–Keerthi).
//
// What is exact and what is approximated:
//   - exact (to float rounding) for translation: any pair of shapes, at any speed and frame time, moving in
//     straight lines between passes; a sphere or capsule crossing a box as thin as you like is never missed
//     and never seen twice.
//   - approximated: rotation and scale are taken at the end of the frame for the whole frame (a box that
//     turns during the frame is tested in its final orientation), and a curved path is replaced by its
//     chord (a worker on a turning arm sweeps the straight line between its two positions).
// Pure functions of their arguments; usable from any thread.
#pragma once

#include <glm/vec3.hpp>

namespace engine {

// A collider's shape in world space: centre, half-axes of the core, and the radius around it.
struct ColliderShape {
  glm::vec3 center{0};
  glm::vec3 axes[3]{glm::vec3(0), glm::vec3(0), glm::vec3(0)}; // half-vectors; a segment uses axes[0] only
  int axisCount = 0;                                           // 0 point, 1 segment, 3 box
  float radius = 0;                                            // world units, >= 0

  // The point of the core farthest along dir (any of them on a tie).
  [[nodiscard]] glm::vec3 Support(const glm::vec3& dir) const;
  // Half the extent of the whole shape (core and radius) along each world axis.
  [[nodiscard]] glm::vec3 HalfExtents() const;
};

// Distance between the cores of a and b (0 when they intersect). The radii are not used.
[[nodiscard]] float CoreDistance(const ColliderShape& a, const ColliderShape& b);

// Whether a and b touch at some moment while a's centre moves by aMotion and b's by bMotion, both ending
// where the shapes are given (so a started at a.center - aMotion). Zero motion is the plain overlap test.
[[nodiscard]] bool SweptOverlap(const ColliderShape& a, const glm::vec3& aMotion, const ColliderShape& b,
                                const glm::vec3& bMotion);

} // namespace engine
