// ScenePass: draws the 3D scene — mesh renderers in one vertex buffer, each placed by a record of its
// own, drawn in batches, blob shadows, transparent objects far to near. Private to the render module.
//
// Per frame: Prepare() once (regroups when RenderRegistry::Generation() changed or a material changed
// its texture; writes the record of each object whose transform changed since the last frame and uploads
// the rows of records that changed; copies an object again whose material changed colour), then Draw()
// for each camera: the opaque batches nearest first, the blob shadows, then the transparent objects one at
// a time, far to near.
// Each object's mesh is copied into the vertex buffer once, in object space, with its material's colour
// and emission, every vertex carrying the number of its object's record; a record (48 bytes: the world
// matrix's three rows) lives in a float texture the lit vertex shader reads. Colours stay in the vertices:
// the game's materials keep theirs, and each texel the vertex shader fetches costs llvmpipe more than an
// attribute does. So a moving object costs its record, not its vertices, and a still scene uploads nothing.
// Objects are not drawn as GL instances of their meshes: a software rasteriser (llvmpipe) pays for every
// draw call, and the full mine has over a hundred meshes; one call per mesh and damaged rectangle made
// about 300 calls a frame instead of 69 and cost more CPU than the copies' memory saves. With the copies
// all opaque objects without a texture are one batch and one draw call (one more per texture). Objects are
// sorted by (opaque before transparent, texture, material, mesh).
// A regroup keeps every remaining object's copy and record where they are: only objects that came (or
// changed mesh) are copied, into room others left or at the end; the buffer is laid out again only when
// it must grow.
// For a partial frame (FrameCache) TrackDamage() adds the screen outlines (ScreenHull) of what moved or changed
// colour, before and after; Draw() then gathers, per damaged rectangle, the indices of the objects that
// touch it, nearest first, into one stream and draws each rectangle (scissored) with one call per batch.
// Blob shadows are quads in world space drawn by the UI pass from its atlas's soft disc (one shader
// program fewer to build and compile for the driver). Textures are uploaded on first use and freed,
// at a later regroup, once nothing refers to them. Owns every GL object it makes; Destroy() frees them.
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

  // True when everything must be redrawn (a material changed its texture). A change of the set of objects
  // regroups without that: objects that came or went, or changed mesh or material, are damaged where they
  // were and are, the others keep their place on the screen.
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
  struct ObjectVertex { // a mesh's vertex as it is, its material's colour, and the record that places it
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    std::uint8_t color[4];
    std::uint8_t emission[4];
    float record;
  };
  struct Slot { // where an object's copy and record are
    GLuint firstVertex = 0;
    GLuint vertexCount = 0;
    int record = -1;       // -1: none yet
    Color color, emission; // the material's, as copied
  };
  struct Item { // one drawn renderer, in batch order
    MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;  // the renderer's; a new mesh regroups first
    unsigned version = ~0u;      // transform version its record was written at (~0: write again)
    unsigned drawnVersion = ~0u; // after a regroup: the version its pixels on the screen show (~0: none)
    bool moved = false;          // its pixels changed this frame
    Slot slot;
    GLuint firstIndex = 0; // its indices (absolute vertex numbers)
    GLsizei indexCount = 0;
    ScreenRect screen; // where it was last seen
    ScreenHull hull;   // and its outline there (none when a regroup carried the rectangle over)
    // Its material as the last regroup drew it, kept here: at the next regroup the renderer may be gone.
    std::uint64_t materialId = 0;
    bool transparent = false;
  };
  struct Batch { // items of one texture (or none), opaque or transparent
    std::shared_ptr<Texture> texture;
    int firstItem = 0;
    int itemCount = 0;
    GLuint firstIndex = 0; // its items' indices follow one another
    GLsizei indexCount = 0;
    bool transparent = false;
    float nearest = 0; // squared distance of its nearest object to the eye, this draw
  };
  struct MaterialRun { // items of one material (they are neighbours), and the texture they were grouped by
    const Material* material = nullptr; // compared only: the material may go with its last object
    std::weak_ptr<const Material> alive;
    const Texture* texture = nullptr;
  };
  struct Span { // indices in the stream: one batch in one region
    GLuint first = 0;
    GLsizei count = 0;
  };

  // What a renderer was before a regroup, to tell which objects a regroup changed.
  struct Previous {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    std::uint64_t materialId = 0;
    bool transparent = false; // the material's, which a regroup follows too
    unsigned version = ~0u;
    ScreenRect screen;
    Slot slot;
    bool matched = false;     // its screen place, by an object of the regroup
    bool slotMatched = false; // its copy and record
  };
  struct Range { // free vertices in the buffer
    GLuint first = 0;
    GLuint count = 0;
  };

  void Regroup(Api& api, RenderStats& stats);
  // Carries the copies and records of objects that kept their mesh, and the screen places of objects the
  // regroup left as they were; the others' places are damage, their room is free again.
  void CarryOver();
  // Room for the copies and records of objects that have none; false when the vertex buffer must grow.
  bool PlaceNewObjects(Api& api, RenderStats& stats);
  // Every object copied again, one after another, into a buffer with room to grow.
  void LayOutAgain(Api& api, RenderStats& stats);
  // The object's mesh with its material's colours, at its slot.
  void UploadCopy(Api& api, Item& item, RenderStats& stats);
  [[nodiscard]] int NewRecord(Api& api);
  void CollectGarbage(Api& api);
  GLuint TextureFor(Api& api, const std::shared_ptr<Texture>& texture, RenderStats& stats);
  // The object's record (its transform) and its world bounds.
  void WriteRecord(Item& item);
  void UploadRecords(Api& api, RenderStats& stats);
  // True when a material changed its texture (the batches must be regrouped).
  [[nodiscard]] bool CheckMaterials() const;
  void UseTexture(Api& api, const std::shared_ptr<Texture>& texture, RenderStats& stats);
  void PrepareShadows();
  void DrawIndices(Api& api, GLuint firstIndex, GLsizei count, RenderStats& stats);
  // Gathers the opaque batches' objects touching each region into the index stream (m_spans).
  void StreamRegions(Api& api, std::span<const ScreenRect> regions, RenderStats& stats);
  void TrackShadowDamage(const glm::mat4& viewProjection, Damage& damage) const;
  // Where the item is on the screen now: the outline of its mesh's box as its transform places it.
  static ScreenHull ItemHull(const Item& item, const glm::mat4& viewProjection, glm::ivec2 screen);

  // The lit program and its uniforms (one plain, one textured).
  struct Lit {
    Program program;
    GLint viewProjection = -1, texture = -1, records = -1;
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
  std::vector<Previous> m_previous;     // only while regrouping, by renderer
  std::vector<ScreenRect> m_vanished;   // where objects a regroup removed were, for the next damage
  bool m_texturesChanged = false;       // a material changed its texture: everything is redrawn
  std::vector<ObjectVertex> m_run;      // one object's copy, before it uploads
  std::vector<std::uint32_t> m_indices; // filled while regrouping (its room is kept)
  std::vector<std::uint32_t> m_stream;  // the index stream of a partial frame
  std::vector<Batch> m_batches;         // opaque then transparent, in item order
  std::vector<MaterialRun> m_materials; // in item order
  std::vector<int> m_opaqueOrder;       // indices of opaque batches, nearest first per draw
  std::vector<int> m_transparent;       // item indices, sorted far to near per draw
  std::vector<float> m_itemDepth;       // squared eye distance per item, this draw
  std::vector<int> m_touching;          // scratch: items of one batch touching one region
  std::vector<Span> m_spans;            // per opaque batch (in m_opaqueOrder) and region
  GLuint m_vao = 0, m_vertexBuffer = 0, m_indexBuffer = 0;
  GLuint m_streamVao = 0, m_streamBuffer = 0; // the same vertices with the partial frame's indices
  size_t m_vertexCapacity = 0;                // vertices in the GL buffer
  GLuint m_vertexEnd = 0;                     // vertices past the last copy
  std::vector<Range> m_freeVertices;          // room objects that went left between copies
  size_t m_streamCapacity = 0;                // indices in the stream buffer

  // Records: kRecordTexels float texels each, kRecordsPerRow to a row of the texture; the CPU copy
  // holds every row, the rows between the first and last written this frame upload.
  GLuint m_recordTexture = 0;
  std::vector<glm::vec4> m_records;
  int m_recordRows = 0; // of the texture
  int m_recordEnd = 0;  // records past the last in use
  std::vector<int> m_freeRecords;
  int m_dirtyFirst = -1, m_dirtyLast = -1; // records written since the last upload (-1: none)

  // Blob shadows: (centre, radius, strength) per shadow, now and as the shadow layer was last built.
  std::vector<float> m_shadowData, m_shadowBuilt;
  int m_shadowCount = 0;
  int m_framesSinceCollect = 0;
};

} // namespace engine::gl
