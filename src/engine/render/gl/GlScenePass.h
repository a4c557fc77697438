// ScenePass: draws the 3D scene — mesh renderers in instanced batches, blob shadows, transparent
// objects far to near. Private to the render module.
//
// Per frame: Prepare() once (regroups batches when RenderRegistry::Generation() changed, uploads the
// matrices of objects whose transform moved since the last frame, and nothing else), then Draw() for
// each camera. Batches are sorted by (opaque before transparent, material, mesh); opaque and shadow
// batches draw with one instanced call each. Meshes and textures are uploaded on first use and their GPU
// copies freed once nothing refers to them. Owns every GL object it makes; Destroy() frees them.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class Texture;
} // namespace engine

namespace engine::gl {

struct LightState {
  glm::vec3 toLight{0.0f, 1.0f, 0.0f};
  glm::vec3 color{1.0f};
  glm::vec3 sky{0.5f};
  glm::vec3 ground{0.3f};
};

class ScenePass {
public:
  bool Create(Api& api);
  void Destroy(Api& api);

  void Prepare(Api& api, RenderStats& stats);
  void Draw(Api& api, const glm::mat4& viewProjection, const glm::vec3& eye, const LightState& light,
            RenderStats& stats);

private:
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    std::weak_ptr<const Mesh> source;
  };
  struct GpuTexture {
    GLuint id = 0;
    std::weak_ptr<Texture> source;
  };
  struct Batch {
    GpuMesh* mesh = nullptr;
    Material* material = nullptr;
    int first = 0; // into m_order / the instance buffer
    int count = 0;
    bool transparent = false;
  };

  void Regroup(Api& api, RenderStats& stats);
  void CollectGarbage(Api& api);
  GpuMesh* MeshFor(Api& api, const std::shared_ptr<const Mesh>& mesh, RenderStats& stats);
  GLuint TextureFor(Api& api, const std::shared_ptr<Texture>& texture, RenderStats& stats);
  void BindInstances(Api& api, GpuMesh& mesh, int first);
  void SetMaterial(Api& api, Material& material, RenderStats& stats);
  void PrepareShadows(Api& api, RenderStats& stats);

  // The lit program and its uniforms (one plain, one textured).
  struct Lit {
    Program program;
    GLint viewProjection = -1, color = -1, emission = -1, texture = -1;
    GLint toLight = -1, lightColor = -1, sky = -1, ground = -1;
    bool Build(Api& api, ProgramKind kind);
    void SetFrame(Api& api, const glm::mat4& viewProjection, const LightState& light) const;
  };

  Lit m_lit;
  Lit m_litTextured;
  const Lit* m_current = nullptr; // the lit program in use during Draw
  Program m_shadow;
  GLint m_uShadowViewProjection = -1;

  std::unordered_map<std::uint64_t, GpuMesh> m_meshes;      // by Mesh::Id
  std::unordered_map<std::uint64_t, GpuTexture> m_textures; // by Texture::Id

  std::uint64_t m_generation = 0;
  std::vector<MeshRenderer*> m_order; // renderers in batch order
  std::vector<glm::mat4> m_matrices;  // parallel to m_order
  std::vector<unsigned> m_versions;   // transform versions the matrices were taken at
  std::vector<Batch> m_batches;
  std::vector<int> m_transparent; // indices into m_order, sorted far to near per draw
  std::vector<float> m_transparentDepth;
  GLuint m_instanceBuffer = 0;
  size_t m_instanceCapacity = 0; // matrices

  // Blob shadows: (centre, radius), strength per shadow; a unit quad drawn instanced.
  GLuint m_shadowVao = 0, m_shadowQuad = 0, m_shadowInstances = 0;
  size_t m_shadowCapacity = 0;
  std::vector<float> m_shadowData, m_shadowUploaded;
  int m_shadowCount = 0;
  int m_framesSinceCollect = 0;
};

} // namespace engine::gl
