// NavMeshSourceTag: marks an object whose geometry agents may walk on; NavBuildSource is what a build reads.
//
//   { "type": "NavMeshSourceTag" }
// A tag counts while it is enabled and its object is active in the hierarchy (it joins the run's list of
// sources in OnEnable and leaves it in OnDisable). CollectSources clears a list and adds one build source
// per counted tag, in the order the tags were enabled: the triangles of that object's meshes, in world space
// as they are at that moment (children are not included; tag them too).
//
// This module knows nothing of meshes. The run's geometry reader turns an object into triangles; the app
// installs the renderer's (MeshRenderer::AppendWorldTriangles, which covers PrimitiveModel too) with
// SetGeometryReader at start-up, tests do the same. Without a reader every source is empty and the
// collector says so in the log. The run's thread only.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

// One object's walkable candidates: triangles (three indices each) into world-space vertices, front faces
// counter-clockwise seen from outside, as the engine's meshes have them (Mesh.h). Only a triangle whose
// front faces up enough (maxSlope) can be walked on.
struct NavBuildSource {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;
};

class NavMeshSourceTag final : public Component {
public:
  // Appends the triangles of `object`'s meshes, in world space, to vertices and indices.
  using GeometryReader = void (*)(const GameObject& object, std::vector<glm::vec3>& vertices,
                                  std::vector<int>& indices);

  ~NavMeshSourceTag() override;
  [[nodiscard]] std::string_view TypeName() const override { return "NavMeshSourceTag"; }

  // The run's reader (null: none installed).
  static void SetGeometryReader(GeometryReader reader);
  // Clears sources, then adds one source per enabled tag on an active object.
  static void CollectSources(std::vector<NavBuildSource>& sources);

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  bool m_listed = false; // in the run's list of sources
};

} // namespace engine
