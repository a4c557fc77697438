#include "engine/physics/Sweep.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr int kMaxIterations = 64;
constexpr float kTouching = 1e-12f;    // squared distance that counts as touching
constexpr float kConverged = 1e-5f;    // relative gain below which GJK stops
constexpr float kContactSlack = 1e-5f; // world units: touching within this counts

// The vertices of the current GJK simplex (1 to 4 points of the Minkowski difference).
struct Simplex {
  glm::vec3 v[4];
  int n = 0;

  void Keep(const glm::vec3& a) {
    v[0] = a;
    n = 1;
  }
  void Keep(const glm::vec3& a, const glm::vec3& b) {
    v[0] = a;
    v[1] = b;
    n = 2;
  }
  void Keep(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    v[0] = a;
    v[1] = b;
    v[2] = c;
    n = 3;
  }
};

// Each Closest* returns the point of the simplex nearest the origin and shrinks the simplex to the
// vertices of the feature that holds it (Ericson's Voronoi-region tests).
glm::vec3 ClosestOnSegment(Simplex& s, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 ab = b - a;
  const float t = glm::dot(-a, ab);
  if (t <= 0) {
    s.Keep(a);
    return a;
  }
  const float length2 = glm::dot(ab, ab);
  if (t >= length2) {
    s.Keep(b);
    return b;
  }
  s.Keep(a, b);
  return a + ab * (t / length2);
}

glm::vec3 ClosestOnTriangle(Simplex& s, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const glm::vec3 ab = b - a;
  const glm::vec3 ac = c - a;
  const float d1 = glm::dot(ab, -a);
  const float d2 = glm::dot(ac, -a);
  if (d1 <= 0 && d2 <= 0) {
    s.Keep(a);
    return a;
  }
  const float d3 = glm::dot(ab, -b);
  const float d4 = glm::dot(ac, -b);
  if (d3 >= 0 && d4 <= d3) {
    s.Keep(b);
    return b;
  }
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    s.Keep(a, b);
    return a + ab * (d1 / (d1 - d3));
  }
  const float d5 = glm::dot(ab, -c);
  const float d6 = glm::dot(ac, -c);
  if (d6 >= 0 && d5 <= d6) {
    s.Keep(c);
    return c;
  }
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    s.Keep(a, c);
    return a + ac * (d2 / (d2 - d6));
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    s.Keep(b, c);
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  const float sum = va + vb + vc;
  if (!(sum > 0)) {
    // A flat (collinear) triangle: the nearest of its edges.
    Simplex best;
    glm::vec3 bestPoint = ClosestOnSegment(best, a, b);
    const glm::vec3* ends[2][2] = {{&a, &c}, {&b, &c}};
    for (const auto& edge : ends) {
      Simplex trial;
      const glm::vec3 point = ClosestOnSegment(trial, *edge[0], *edge[1]);
      if (glm::dot(point, point) < glm::dot(bestPoint, bestPoint)) {
        best = trial;
        bestPoint = point;
      }
    }
    s = best;
    return bestPoint;
  }
  s.Keep(a, b, c);
  return a + ab * (vb / sum) + ac * (vc / sum);
}

glm::vec3 ClosestOnTetrahedron(Simplex& s) {
  const glm::vec3 a = s.v[0], b = s.v[1], c = s.v[2], d = s.v[3];
  // Each face with the vertex opposite it.
  const glm::vec3 faces[4][4] = {{a, b, c, d}, {a, c, d, b}, {a, d, b, c}, {b, d, c, a}};
  float bestDistance = std::numeric_limits<float>::max();
  glm::vec3 bestPoint{0};
  Simplex best = s;
  bool outside = false;
  for (const auto& face : faces) {
    const glm::vec3 normal = glm::cross(face[1] - face[0], face[2] - face[0]);
    const float originSide = glm::dot(-face[0], normal);
    const float oppositeSide = glm::dot(face[3] - face[0], normal);
    // A flat tetrahedron has no inside: every face is a candidate.
    const bool flat = std::abs(oppositeSide) <= 1e-6f * glm::length(normal) * glm::length(face[3] - face[0]);
    if (!flat && originSide * oppositeSide >= 0) {
      continue;
    }
    outside = true;
    Simplex trial;
    const glm::vec3 point = ClosestOnTriangle(trial, face[0], face[1], face[2]);
    const float distance = glm::dot(point, point);
    if (distance < bestDistance) {
      bestDistance = distance;
      bestPoint = point;
      best = trial;
    }
  }
  if (!outside) {
    return glm::vec3(0); // the origin is inside: the cores intersect
  }
  s = best;
  return bestPoint;
}

glm::vec3 Closest(Simplex& s) {
  switch (s.n) {
  case 2: return ClosestOnSegment(s, s.v[0], s.v[1]);
  case 3: return ClosestOnTriangle(s, s.v[0], s.v[1], s.v[2]);
  case 4: return ClosestOnTetrahedron(s);
  default: return s.v[0];
  }
}

// The core of a swept back along motion and forward again, minus the core of b: the origin is in it
// when the cores meet at some moment of the motion.
struct SweptDifference {
  const ColliderShape& a;
  const ColliderShape& b;
  glm::vec3 motion; // of a relative to b

  [[nodiscard]] glm::vec3 Support(const glm::vec3& dir) const {
    glm::vec3 point = a.Support(dir) - b.Support(-dir);
    if (glm::dot(dir, motion) < 0) {
      point -= motion; // the start of the sweep lies farther along dir
    }
    return point;
  }
};

// GJK: the distance from the origin to the difference; or some value above stopAbove as soon as the
// distance is known to exceed it, or some value at most stopBelow as soon as it is known not to.
float Distance(const SweptDifference& difference, float stopAbove, float stopBelow) {
  Simplex s;
  glm::vec3 v = difference.Support(glm::vec3(1, 0, 0));
  s.Keep(v);
  for (int i = 0; i < kMaxIterations; ++i) {
    const float vv = glm::dot(v, v);
    if (vv <= kTouching) {
      return 0;
    }
    if (vv <= stopBelow * stopBelow) {
      return std::sqrt(vv); // v lies in the difference, so the distance is at most its length
    }
    const glm::vec3 w = difference.Support(-v);
    const float vw = glm::dot(v, w);
    if (vw > 0 && vw * vw > stopAbove * stopAbove * vv) {
      return vw / std::sqrt(vv); // a separating plane farther than stopAbove
    }
    if (vv - vw <= kConverged * vv) {
      break; // v is the nearest point
    }
    bool known = false;
    for (int k = 0; k < s.n; ++k) {
      known = known || s.v[k] == w;
    }
    if (known || s.n == 4) {
      break;
    }
    s.v[s.n++] = w;
    v = Closest(s);
  }
  return std::sqrt(glm::dot(v, v));
}

} // namespace

glm::vec3 ColliderShape::Support(const glm::vec3& dir) const {
  glm::vec3 point = center;
  for (int i = 0; i < axisCount; ++i) {
    point += glm::dot(dir, axes[i]) >= 0 ? axes[i] : -axes[i];
  }
  return point;
}

glm::vec3 ColliderShape::HalfExtents() const {
  glm::vec3 half(radius);
  for (int i = 0; i < axisCount; ++i) {
    half += glm::abs(axes[i]);
  }
  return half;
}

float CoreDistance(const ColliderShape& a, const ColliderShape& b) {
  return Distance({a, b, glm::vec3(0)}, std::numeric_limits<float>::max(), 0);
}

bool SweptOverlap(const ColliderShape& a, const glm::vec3& aMotion, const ColliderShape& b, const glm::vec3& bMotion) {
  const float reach = a.radius + b.radius + kContactSlack;
  return Distance({a, b, aMotion - bMotion}, reach, reach) <= reach;
}

} // namespace engine
