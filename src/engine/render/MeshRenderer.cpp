/*
 * Holds a shared mesh and material, and tells RenderRegistry when either pointer or the enabled
 * state changes. Enabling registers the component and disabling removes it, while a setter given a
 * different pointer raises the registry's generation. World-space bounds and triangles are worked
 * out from the transform on each call and not kept.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
    : m_mesh(std::move(mesh)), m_material(std::move(material)) {}

// The registry holds raw pointers, so none may outlive its component. If OnDisable already removed
// this one, the second Remove finds nothing and leaves the generation as it was.
MeshRenderer::~MeshRenderer() { RenderRegistry::Remove(this); }

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
  if (mesh != m_mesh) {
    m_mesh = std::move(mesh);
    RenderRegistry::MarkChanged();
  }
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
  if (material != m_material) {
    m_material = std::move(material);
    RenderRegistry::MarkChanged();
  }
}

Bounds MeshRenderer::WorldBounds() const {
  if (!m_mesh) {
    const glm::vec3 p = transform().Position();
    return {p, p};
  }
  const Bounds& local = m_mesh->LocalBounds();
  const glm::mat4& m = transform().LocalToWorld();
  Bounds world{glm::vec3(m[3]), glm::vec3(m[3])};
  // Bits 0, 1 and 2 of i choose max or min on x, y and z, so i = 5 is (max.x, min.y, max.z). All
  // eight corners are transformed because a rotation can make any of them the outermost.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                           (i & 4) ? local.max.z : local.min.z};
    const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
    // Starting from a real corner keeps the object's origin out of the box when the mesh lies away
    // from it.
    if (i == 0) {
      world = {p, p};
    }
    world.min = glm::min(world.min, p);
    world.max = glm::max(world.max, p);
  }
  return world;
}

void MeshRenderer::AppendWorldTriangles(const GameObject& object, std::vector<glm::vec3>& vertices,
                                        std::vector<int>& indices) {
  for (const auto& component : object.Components()) {
    const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get());
    if (renderer == nullptr || !renderer->m_mesh) {
      continue;
    }
    const glm::mat4& toWorld = renderer->transform().LocalToWorld();
    // Mesh indices count from 0, so they are shifted past the vertices already in the list: with
    // 24 there, index 2 becomes 26.
    const int first = static_cast<int>(vertices.size());
    for (const MeshVertex& vertex : renderer->m_mesh->Vertices()) {
      vertices.push_back(glm::vec3(toWorld * glm::vec4(vertex.position, 1.0f)));
    }
    for (const std::uint16_t index : renderer->m_mesh->Indices()) {
      indices.push_back(first + index);
    }
  }
}

void MeshRenderer::OnEnable() { RenderRegistry::Add(this); }
void MeshRenderer::OnDisable() { RenderRegistry::Remove(this); }

} // namespace engine
