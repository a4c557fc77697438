// MeshRenderer: draws a mesh with a material at its object's transform.
//
// Drawn while the component is enabled and its object is active in the hierarchy. Mesh and material
// are shared (see Mesh.h, Material.h); SetMaterial swaps one object's look at run time (a character
// changing team), SetMesh its shape. A renderer with no mesh or no material draws nothing. The renderer
// copies each object's mesh to the GPU once with its material's colour, draws objects of one material
// together, uploads an object's transform (48 bytes) again only when it has moved (Transform::Version) and
// its copy only when its material's colour changed, so a still scene costs no uploads. AppendWorldTriangles
// gives the meshes of an object's renderers to whoever needs the geometry itself (the navigation build reads
// walkable ground).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer final : public Component {
public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material);
  ~MeshRenderer() override;
  [[nodiscard]] std::string_view TypeName() const override { return "MeshRenderer"; }

  [[nodiscard]] const std::shared_ptr<const Mesh>& GetMesh() const { return m_mesh; }
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  [[nodiscard]] const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
  void SetMaterial(std::shared_ptr<Material> material);

  // World-space bounds of the mesh at the current transform (empty at the origin without a mesh).
  [[nodiscard]] Bounds WorldBounds() const;

  // Appends the triangles of every MeshRenderer on `object` that has a mesh (enabled or not; not its
  // children), in world space: vertex positions, then three indices per triangle into vertices.
  static void AppendWorldTriangles(const GameObject& object, std::vector<glm::vec3>& vertices,
                                   std::vector<int>& indices);

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  std::shared_ptr<const Mesh> m_mesh;
  std::shared_ptr<Material> m_material;
};

} // namespace engine
