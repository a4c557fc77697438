// ScenePass: draws the 3D scene — mesh renderers merged into one world-space vertex buffer and drawn
// in batches, blob shadows, transparent objects far to near. Private to the render module.
//
// Per frame: Prepare() once (regroups when RenderRegistry::Generation() changed, re-transforms the
// vertices of objects whose transform moved since the last frame and uploads only those ranges), then
// Draw() for each camera. Objects are sorted by (opaque before transparent, material, mesh); each run of
// one material is one batch and one indexed draw call. Vertices are baked into world space on the CPU
// instead of drawn instanced: a software rasteriser (llvmpipe) pays several microseconds per instance,
// which for a few hundred objects cost more than all their triangles; a still scene uploads nothing.
// Opaque batches draw nearest first, so the depth test rejects what they hide before it is shaded.
// For a partial frame (FrameCache) TrackDamage() adds the screen rectangles of what moved or changed
// colour, before and after; Draw() then draws in each damaged rectangle (scissored) only the objects
// that touch it.
// Blob shadows are quads in world space drawn by the UI pass from its atlas's soft disc (one shader
// program fewer to build and compile for the driver). Textures are uploaded on first use and freed
// once nothing refers to them. Owns every GL object it makes; Destroy() frees them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/render/Damage.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/GlUiPass.h"

namespace engine {
class Material;
class MeshRenderer;
class Texture;
} // namespace engine

namespace engine::gl {

struct LightState {
  glm::vec3 toLight{0.0f, 1.0f, 0.0f};
  glm::vec3 color{1.0f};
  glm::vec3 sky{0.5f};
  glm::vec3 ground{0.3f};
  bool operator==(const LightState&) const = default;
};

class ScenePass {
public:
  bool Create(Api& api);
  void Destroy(Api& api);

  // True when the set of objects changed (everything must be redrawn).
  bool Prepare(Api& api, RenderStats& stats);
  // Adds what changed since the last frame, seen through viewProjection, to damage; with everything
  // damaged, only brings the objects' screen rectangles up to date.
  void TrackDamage(const glm::mat4& viewProjection, Damage& damage);
  // regions empty: everything is drawn; otherwise each region, scissored, with the objects touching it.
  // ui draws the blob shadows (a layer of its own, kept while shadows exist).
  void Draw(Api& api, UiPass& ui, const glm::mat4& viewProjection, const glm::vec3& eye, const LightState& light,
            std::span<const ScreenRect> regions, RenderStats& stats);

private:
  struct GpuTexture {
    GLuint id = 0;
    std::weak_ptr<Texture> source;
  };
  struct Item { // one drawn renderer, in batch order
    MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr; // the renderer's; a new mesh regroups first
    unsigned version = ~0u;     // transform version the vertices were baked at
    bool moved = false;         // baked again this frame
    GLuint firstVertex = 0;
    GLuint firstIndex = 0; // its indices (absolute vertex numbers)
    GLsizei indexCount = 0;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f}; // world space, as baked
    ScreenRect screen;                          // where it was last seen
  };
  struct Batch {
    Material* material = nullptr;
    int firstItem = 0;
    int itemCount = 0;
    GLuint firstIndex = 0; // its items' indices follow one another
    GLsizei indexCount = 0;
    bool transparent = false;
    float nearest = 0;     // squared distance of its nearest object to the eye, this draw
    Color color, emission; // the material's, as last drawn
    const Texture* texture = nullptr;
  };

  void Regroup(Api& api, RenderStats& stats);
  void CollectGarbage(Api& api);
  GLuint TextureFor(Api& api, const std::shared_ptr<Texture>& texture, RenderStats& stats);
  void Bake(Item& item);
  void SetMaterial(Api& api, Material& material, RenderStats& stats);
  void PrepareShadows();
  void DrawIndices(Api& api, GLuint firstIndex, GLsizei count, RenderStats& stats);
  void DrawBatchItems(Api& api, const Batch& batch, const ScreenRect& region, RenderStats& stats);
  void TrackShadowDamage(const glm::mat4& viewProjection, Damage& damage) const;

  // The lit program and its uniforms (one plain, one textured).
  struct Lit {
    Program program;
    GLint viewProjection = -1, color = -1, emission = -1, texture = -1;
    GLint toLight = -1, lightColor = -1, sky = -1, ground = -1;
    bool Build(Api& api, ProgramKind kind);
    void SetFrame(Api& api, const glm::mat4& viewProjection, const LightState& light) const;
  };

  // Built on first use (most scenes have no textured material; a start-up frame need not pay for it).
  const Lit* Textured(Api& api);
  void DrawShadows(Api& api, UiPass& ui, const glm::mat4& viewProjection, RenderStats& stats);

  Lit m_lit;
  Lit m_litTextured;
  bool m_litTexturedTried = false;
  const Lit* m_current = nullptr;                   // the lit program in use during Draw
  bool m_texturedFrameSet = false;                  // the textured program has this Draw's camera and light
  const glm::mat4* m_frameViewProjection = nullptr; // during Draw
  const LightState* m_frameLight = nullptr;

  std::unordered_map<std::uint64_t, GpuTexture> m_textures; // by Texture::Id

  std::uint64_t m_generation = 0;
  std::vector<Item> m_items;
  std::vector<MeshVertex> m_run;        // world-space vertices baked this frame, before they upload
  std::vector<std::uint32_t> m_indices; // only while regrouping
  std::vector<Batch> m_batches;         // opaque then transparent, in item order
  std::vector<int> m_opaqueOrder;       // indices of opaque batches, nearest first per draw
  std::vector<int> m_transparent;       // item indices, sorted far to near per draw
  std::vector<float> m_itemDepth;       // squared eye distance per item, this draw
  GLuint m_vao = 0, m_vertexBuffer = 0, m_indexBuffer = 0;
  size_t m_vertexCapacity = 0; // vertices in the GL buffer

  // Blob shadows: (centre, radius, strength) per shadow, now and as the shadow layer was last built.
  std::vector<float> m_shadowData, m_shadowBuilt;
  int m_shadowCount = 0;
  int m_framesSinceCollect = 0;
};

} // namespace engine::gl
