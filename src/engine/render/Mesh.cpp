/*
 * Builds primitive meshes from a PrimitiveDesc and shares equal ones through a cache held by the
 * current EngineContext. Primitive() clamps the description into a key and, on a miss, has
 * BuildPrimitive() run the builder for that shape. The shape builders append vertices and
 * triangles to a Builder in either winding, Finish() then turns the triangles one way, and the
 * Mesh constructor takes over the arrays and measures their bounds. Indices are 16-bit, so the
 * limits in Clamped() are what keeps every primitive addressable.
 */
#include "engine/render/Mesh.h"

#include "engine/core/EngineContext.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Unique in the process, so no two runs' renderers ever mistake one for another.
std::uint64_t NextMeshId() {
  static constinit std::atomic<std::uint64_t> next{0};
  return ++next;
}

// Mixes in each field that tells two shapes apart; descriptions that compare equal must hash
// equal, so a field added here must also take part in the comparison.
struct DescHash {
  size_t operator()(const PrimitiveDesc& d) const {
    size_t h = std::hash<int>()(static_cast<int>(d.type));
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (float f : {d.size.x, d.size.y, d.size.z, d.radius, d.height}) {
      mix(std::hash<float>()(f));
    }
    mix(std::hash<int>()(d.segments));
    mix(std::hash<int>()(d.rings));
    return h;
  }
};

std::unordered_map<PrimitiveDesc, std::shared_ptr<const Mesh>, DescHash>& Cache() {
  return EngineContext::Current().Module<std::unordered_map<PrimitiveDesc, std::shared_ptr<const Mesh>, DescHash>>();
}

// Keeps sizes above zero: a cone with no radius and no height would normalise a zero vector, and a
// zero height would be a divisor in the texture coordinates.
constexpr float kMinExtent = 1e-4f;

// Collects geometry; Finish() orients every triangle so it is counter-clockwise seen from outside
// (in our left-handed space that is cross(b - a, c - a) pointing into the surface).
struct Builder {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;

  // Returns the new vertex's index. The largest primitive, a capsule with 128 segments and 64
  // rings, has 66 rows of 129 vertices, 8514 in all, well inside 16 bits. The normal may have any
  // length but zero.
  std::uint16_t Add(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    vertices.push_back({position, glm::normalize(normal), uv});
    return static_cast<std::uint16_t>(vertices.size() - 1);
  }
  void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) { indices.insert(indices.end(), {a, b, c}); }

  void Finish() {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      const MeshVertex& a = vertices[indices[i]];
      const MeshVertex& b = vertices[indices[i + 1]];
      const MeshVertex& c = vertices[indices[i + 2]];
      const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      // The summed vertex normals stand for the outward direction. For a 1 x 1 plane, b - a is (1,
      // 0, 0) and c - a is (1, 0, -1), so the cross product is (0, 1, 0), along the normal, and a,
      // b, c becomes a, c, b. Triangles without area give 0 and stay as they are.
      if (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f) {
        std::swap(indices[i + 1], indices[i + 2]);
      }
    }
  }
};

// Each face gets four vertices of its own, 24 in all, because a corner shared between faces would
// need three different normals.
void BuildBox(Builder& out, glm::vec3 size) {
  const glm::vec3 half = size * 0.5f;
  struct Face {
    glm::vec3 normal, right, up;
  };
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& face : faces) {
    // The product is per component, so each axis vector picks out the half size along its own
    // axis.
    const glm::vec3 centre = face.normal * half;
    const glm::vec3 right = face.right * half;
    const glm::vec3 up = face.up * half;
    const auto a = out.Add(centre - right + up, face.normal, {0, 0});
    const auto b = out.Add(centre + right + up, face.normal, {1, 0});
    const auto c = out.Add(centre + right - up, face.normal, {1, 1});
    const auto d = out.Add(centre - right - up, face.normal, {0, 1});
    out.Triangle(a, b, c);
    out.Triangle(a, c, d);
  }
}

// A single quad at y = 0 facing up; size.y has no effect.
void BuildPlane(Builder& out, glm::vec3 size) {
  const float hx = size.x * 0.5f;
  const float hz = size.z * 0.5f;
  const glm::vec3 up{0, 1, 0};
  const auto a = out.Add({-hx, 0, hz}, up, {0, 0});
  const auto b = out.Add({hx, 0, hz}, up, {1, 0});
  const auto c = out.Add({hx, 0, -hz}, up, {1, 1});
  const auto d = out.Add({-hx, 0, -hz}, up, {0, 1});
  out.Triangle(a, b, c);
  out.Triangle(a, c, d);
}

// Unit direction in the XZ plane, from +X towards +Z: segment 1 of 4 gives (0, 0, 1). Passing
// segment == segments comes back to the start, which the builders use for their seam.
glm::vec3 Around(int segment, int segments) {
  const float phi = glm::two_pi<float>() * static_cast<float>(segment) / static_cast<float>(segments);
  return {std::cos(phi), 0.0f, std::sin(phi)};
}

// A flat disc at height y facing normalY (+1 or -1): centre plus one rim vertex per segment.
void BuildCap(Builder& out, float radius, float y, float normalY, int segments) {
  const glm::vec3 normal{0, normalY, 0};
  const auto centre = out.Add({0, y, 0}, normal, {0.5f, 0.5f});
  for (int j = 0; j < segments; ++j) {
    const glm::vec3 dir = Around(j, segments);
    out.Add(dir * radius + glm::vec3(0, y, 0), normal, {0.5f + dir.x * 0.5f, 0.5f - dir.z * 0.5f});
  }
  for (int j = 0; j < segments; ++j) {
    // Relies on the rim vertices following the centre directly. The modulo closes the ring: with 4
    // segments, the last triangle joins centre + 4 to centre + 1.
    out.Triangle(centre, static_cast<std::uint16_t>(centre + 1 + j),
                 static_cast<std::uint16_t>(centre + 1 + (j + 1) % segments));
  }
}

void BuildCylinder(Builder& out, float radius, float height, int segments) {
  const float half = height * 0.5f;
  const auto first = static_cast<std::uint16_t>(out.vertices.size());
  for (int row = 0; row < 2; ++row) {
    const float y = row == 0 ? -half : half;
    // One vertex more than there are segments: the first and last share a position but have u = 0
    // and u = 1, so the texture does not run backwards across the last segment.
    for (int j = 0; j <= segments; ++j) {
      const glm::vec3 dir = Around(j, segments);
      out.Add(dir * radius + glm::vec3(0, y, 0), dir,
              {static_cast<float>(j) / static_cast<float>(segments), row == 0 ? 1.0f : 0.0f});
    }
  }
  const int stride = segments + 1;
  for (int j = 0; j < segments; ++j) {
    // a and b lie on the bottom row, c and d directly above them. With 8 segments the stride is 9,
    // so the first quad is 0, 1, 9, 10.
    const auto a = static_cast<std::uint16_t>(first + j);
    const auto b = static_cast<std::uint16_t>(a + 1);
    const auto c = static_cast<std::uint16_t>(a + stride);
    const auto d = static_cast<std::uint16_t>(c + 1);
    out.Triangle(a, b, c);
    out.Triangle(b, d, c);
  }
  // The caps add their own rim vertices, since their normals point up or down while the side's
  // point outwards; sharing them would round off the edge.
  BuildCap(out, radius, half, 1.0f, segments);
  BuildCap(out, radius, -half, -1.0f, segments);
}

void BuildCone(Builder& out, float radius, float height, int segments) {
  const float half = height * 0.5f;
  const auto first = static_cast<std::uint16_t>(out.vertices.size());
  auto slantNormal = [&](float segment) {
    const float phi = glm::two_pi<float>() * segment / static_cast<float>(segments);
    // Perpendicular to the slant, which runs inwards by radius while rising by height. Radius 3
    // and height 4 give 4 outwards and 3 up, which Add() normalises to 0.8 and 0.6.
    return glm::vec3(std::cos(phi) * height, radius, std::sin(phi) * height);
  };
  for (int j = 0; j <= segments; ++j) {
    out.Add(Around(j, segments) * radius + glm::vec3(0, -half, 0), slantNormal(static_cast<float>(j)),
            {static_cast<float>(j) / static_cast<float>(segments), 1.0f});
  }
  for (int j = 0; j <= segments; ++j) {
    // One apex per segment, with the normal of the segment's middle, so the tip shades smoothly.
    out.Add({0, half, 0}, slantNormal(static_cast<float>(j) + 0.5f),
            {(static_cast<float>(j) + 0.5f) / static_cast<float>(segments), 0.0f});
  }
  const int stride = segments + 1;
  for (int j = 0; j < segments; ++j) {
    out.Triangle(static_cast<std::uint16_t>(first + j), static_cast<std::uint16_t>(first + j + 1),
                 static_cast<std::uint16_t>(first + stride + j));
  }
  BuildCap(out, radius, -half, -1.0f, segments);
}

// Latitude rows from the top pole to the bottom pole. Each row: polar angle and a vertical offset (the
// capsule's cylinder part moves the two halves apart).
struct LatitudeRow {
  float theta;
  float yOffset;
};

// Rows must run from top to bottom and be evenly stacked around y = 0, so that v goes from 0 at
// the top pole to 1 at the bottom: with totalHeight 2, y = 1 gives 0.5 - 0.5 = 0.
void BuildLatitudes(Builder& out, float radius, const std::vector<LatitudeRow>& rows, int segments, float totalHeight) {
  const auto first = static_cast<std::uint16_t>(out.vertices.size());
  for (const LatitudeRow& row : rows) {
    for (int j = 0; j <= segments; ++j) {
      const glm::vec3 dir = Around(j, segments);
      const glm::vec3 normal{std::sin(row.theta) * dir.x, std::cos(row.theta), std::sin(row.theta) * dir.z};
      const glm::vec3 position = normal * radius + glm::vec3(0, row.yOffset, 0);
      out.Add(position, normal,
              {static_cast<float>(j) / static_cast<float>(segments), 0.5f - position.y / totalHeight});
    }
  }
  const int stride = segments + 1;
  const int bands = static_cast<int>(rows.size()) - 1;
  for (int i = 0; i < bands; ++i) {
    for (int j = 0; j < segments; ++j) {
      const auto a = static_cast<std::uint16_t>(first + i * stride + j);
      const auto b = static_cast<std::uint16_t>(a + 1);
      const auto c = static_cast<std::uint16_t>(a + stride);
      const auto d = static_cast<std::uint16_t>(c + 1);
      // On the pole row a and b coincide, so this triangle would have no area. With both poles
      // trimmed, a sphere of 8 segments and 4 rings has 48 triangles instead of 64.
      if (i != 0) {
        out.Triangle(a, c, b); // the top pole band has one triangle per segment
      }
      if (i != bands - 1) {
        out.Triangle(b, c, d); // so has the bottom one
      }
    }
  }
}

void BuildSphere(Builder& out, float radius, int segments, int rings) {
  std::vector<LatitudeRow> rows;
  for (int i = 0; i <= rings; ++i) {
    rows.push_back({glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings), 0.0f});
  }
  BuildLatitudes(out, radius, rows, segments, radius * 2.0f);
}

// Needs an even ring count of at least 2 and a height of at least twice the radius, both ensured
// by Clamped(); otherwise the halves would lose a ring or overlap.
void BuildCapsule(Builder& out, float radius, float height, int segments, int rings) {
  const int half = rings / 2;
  const float offset = height * 0.5f - radius;
  std::vector<LatitudeRow> rows;
  for (int i = 0; i <= half; ++i) {
    rows.push_back({glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(half), offset});
  }
  // The equator is added a second time at the lower offset, and the band between the two equators
  // is the straight side. Radius 0.5, height 2 and 4 rings give offset 0.5 and six rows, at 0, 45
  // and 90 degrees, then 90, 135 and 180.
  for (int i = 0; i <= half; ++i) {
    rows.push_back(
        {glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(half), -offset});
  }
  BuildLatitudes(out, radius, rows, segments, height);
}

const char* PrimitiveName(PrimitiveType type) {
  switch (type) {
  case PrimitiveType::Box: return "Box";
  case PrimitiveType::Cylinder: return "Cylinder";
  case PrimitiveType::Sphere: return "Sphere";
  case PrimitiveType::Capsule: return "Capsule";
  case PrimitiveType::Cone: return "Cone";
  case PrimitiveType::Plane: return "Plane";
  }
  return "Primitive";
}

} // namespace

PrimitiveDesc PrimitiveDesc::Clamped() const {
  PrimitiveDesc d = *this;
  d.size = glm::max(d.size, glm::vec3(kMinExtent));
  d.radius = std::max(d.radius, kMinExtent);
  d.height = std::max(d.height, kMinExtent);
  d.segments = std::clamp(d.segments, 3, 128);
  d.rings = std::clamp(d.rings, 2, 64);
  if (d.type == PrimitiveType::Capsule) {
    // Rounds an odd count up, 5 to 6, so both halves get the same number of rings; the upper limit
    // of 64 is even, so this cannot exceed it.
    d.rings += d.rings % 2;
    d.height = std::max(d.height, d.radius * 2.0f);
  }
  // Values a primitive does not use are reset, so equal shapes share one cache entry.
  const PrimitiveDesc defaults;
  switch (d.type) {
  case PrimitiveType::Box:
  case PrimitiveType::Plane:
    d.radius = defaults.radius;
    d.height = defaults.height;
    d.segments = defaults.segments;
    d.rings = defaults.rings;
    if (d.type == PrimitiveType::Plane) {
      d.size.y = defaults.size.y;
    }
    break;
  case PrimitiveType::Cylinder:
  case PrimitiveType::Cone:
    d.size = defaults.size;
    d.rings = defaults.rings;
    break;
  // Spheres of radius 1 requested with heights 2 and 5 therefore get the same key.
  case PrimitiveType::Sphere:
    d.size = defaults.size;
    d.height = defaults.height;
    break;
  case PrimitiveType::Capsule: d.size = defaults.size; break;
  }
  return d;
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint16_t> indices)
    : m_name(std::move(name)), m_vertices(std::move(vertices)), m_indices(std::move(indices)), m_id(NextMeshId()) {
  if (!m_vertices.empty()) {
    // Starts from a real vertex, so the bounds of a mesh away from the origin do not stretch to
    // include it. An empty mesh keeps the default bounds.
    m_bounds.min = m_bounds.max = m_vertices.front().position;
    for (const MeshVertex& v : m_vertices) {
      m_bounds.min = glm::min(m_bounds.min, v.position);
      m_bounds.max = glm::max(m_bounds.max, v.position);
    }
  }
}

Mesh Mesh::BuildPrimitive(const PrimitiveDesc& desc) {
  const PrimitiveDesc d = desc.Clamped();
  Builder builder;
  switch (d.type) {
  case PrimitiveType::Box: BuildBox(builder, d.size); break;
  case PrimitiveType::Plane: BuildPlane(builder, d.size); break;
  case PrimitiveType::Cylinder: BuildCylinder(builder, d.radius, d.height, d.segments); break;
  case PrimitiveType::Cone: BuildCone(builder, d.radius, d.height, d.segments); break;
  case PrimitiveType::Sphere: BuildSphere(builder, d.radius, d.segments, d.rings); break;
  case PrimitiveType::Capsule: BuildCapsule(builder, d.radius, d.height, d.segments, d.rings); break;
  }
  // Has to run before the arrays are moved out, as the builders do not care about winding.
  builder.Finish();
  return Mesh(PrimitiveName(d.type), std::move(builder.vertices), std::move(builder.indices));
}

std::shared_ptr<const Mesh> Mesh::Primitive(const PrimitiveDesc& desc) {
  // Looking up the clamped form lets requests that differ only in out-of-range or unused values
  // share one mesh.
  const PrimitiveDesc key = desc.Clamped();
  auto& cache = Cache();
  auto found = cache.find(key);
  if (found != cache.end()) {
    return found->second;
  }
  auto mesh = std::make_shared<const Mesh>(BuildPrimitive(key));
  cache.emplace(key, mesh);
  return mesh;
}

// Meshes still held elsewhere live on through their shared pointers; the next request for such a
// shape builds a new mesh with a new id.
void Mesh::ClearPrimitiveCache() { Cache().clear(); }

} // namespace engine
