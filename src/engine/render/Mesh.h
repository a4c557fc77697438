// Mesh: triangle geometry on the CPU, and the primitives scenes are built from.
//
// A Mesh is immutable once built and shared (std::shared_ptr<const Mesh>) by every MeshRenderer that
// shows it. The GL renderer copies each renderer's mesh once, in object space, into one vertex buffer for
// the whole scene, places it with a per-object transform the GPU applies, and draws the objects of one
// texture as one batch (gl/GlScenePass.h); Id() is the last key of its draw order, so objects that share a
// mesh are neighbours. Primitive(desc) builds the six primitives — box, cylinder, sphere, capsule, cone, plane —
// and caches them by their (clamped) parameters, so a hundred boxes of one size share one mesh.
//
// Conventions: Y up, left-handed (+Z forward, as Transform), counter-clockwise front faces seen from
// outside, primitives centred on the origin; round primitives stand along Y. Texture coordinates run
// 0..1 with v = 0 at the top of the image. The run's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

enum class PrimitiveType { Box, Cylinder, Sphere, Capsule, Cone, Plane };

struct PrimitiveDesc {
  PrimitiveType type = PrimitiveType::Box;
  glm::vec3 size{1.0f}; // box: edge lengths; plane: x and z extents (faces +Y); units > 0
  float radius = 0.5f;  // cylinder, sphere, capsule, cone; units > 0
  float height = 1.0f;  // cylinder, cone: full height; capsule: full height including the caps (>= 2 radius)
  int segments = 16;    // around the Y axis [Limit: 3..128]
  int rings = 8;        // sphere and capsule, latitude bands pole to pole [Limit: 2..64; capsule: even]
  bool operator==(const PrimitiveDesc&) const = default;

  // The same description with every value in its limits (what Primitive() builds and caches by).
  [[nodiscard]] PrimitiveDesc Clamped() const;
};

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  [[nodiscard]] glm::vec3 Center() const { return (min + max) * 0.5f; }
  [[nodiscard]] glm::vec3 Size() const { return max - min; }
};

class Mesh {
public:
  // Takes the geometry as it is; indices are triangles (three per face) into vertices.
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint16_t> indices);

  // The cached primitive for desc (clamped first).
  static std::shared_ptr<const Mesh> Primitive(const PrimitiveDesc& desc);
  // Builds a primitive without the cache (tests, tools).
  static Mesh BuildPrimitive(const PrimitiveDesc& desc);
  // Drops every cached primitive (meshes in use stay alive through their renderers).
  static void ClearPrimitiveCache();

  [[nodiscard]] const std::string& Name() const { return m_name; }
  [[nodiscard]] const std::vector<MeshVertex>& Vertices() const { return m_vertices; }
  [[nodiscard]] const std::vector<std::uint16_t>& Indices() const { return m_indices; }
  [[nodiscard]] const Bounds& LocalBounds() const { return m_bounds; }
  // Unique for the life of the process; the renderer orders objects by it (after texture and material).
  [[nodiscard]] std::uint64_t Id() const { return m_id; }

private:
  std::string m_name;
  std::vector<MeshVertex> m_vertices;
  std::vector<std::uint16_t> m_indices;
  Bounds m_bounds;
  std::uint64_t m_id;
};

} // namespace engine
