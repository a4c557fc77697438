#include "engine/render/gl/GlScenePass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/gl/FrameCache.h"

namespace engine::gl {

namespace {

constexpr size_t kShadowFloats = 5; // centre xyz, radius, strength
// A record: the world matrix's rows 0-2 (GlShaders.cpp reads the same layout).
constexpr int kRecordTexels = 3;
constexpr int kRecordsPerRow = 512;
constexpr int kRecordRowTexels = kRecordTexels * kRecordsPerRow; // 1536: inside the 2048 every GL ES 3 offers
constexpr GLint kRecordUnit = 1;                                 // texture unit; materials' textures use 0

// Binds the records' texture to its unit (where it stays: nothing else uses that unit), leaving unit 0
// active for the others.
void BindRecords(Api& api, GLuint texture) {
  api.ActiveTexture(GL_TEXTURE0 + kRecordUnit);
  api.BindTexture(GL_TEXTURE_2D, texture);
  api.ActiveTexture(GL_TEXTURE0);
}

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The screen rectangle of one shadow's disc (centre xyz, radius, strength).
ScreenRect ShadowRect(const float* shadow, const glm::mat4& viewProjection, glm::ivec2 screen) {
  const glm::vec3 centre{shadow[0], shadow[1], shadow[2]};
  const glm::vec3 reach{shadow[3], 0.0f, shadow[3]};
  return ScreenRect::OfBox(centre - reach, centre + reach, viewProjection, screen);
}

} // namespace

bool ScenePass::Lit::Build(Api& api, ProgramKind kind) {
  if (!program.Build(api, kind)) {
    return false;
  }
  const GLuint id = program.Id();
  viewProjection = api.GetUniformLocation(id, "uViewProjection");
  texture = api.GetUniformLocation(id, "uTexture");
  records = api.GetUniformLocation(id, "uRecords");
  toLight = api.GetUniformLocation(id, "uToLight");
  lightColor = api.GetUniformLocation(id, "uLightColor");
  sky = api.GetUniformLocation(id, "uSkyColor");
  ground = api.GetUniformLocation(id, "uGroundColor");
  return true;
}

void ScenePass::Lit::SetFrame(Api& api, const glm::mat4& viewProjectionMatrix, const LightState& light) const {
  api.UseProgram(program.Id());
  api.UniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjectionMatrix));
  api.Uniform1i(texture, 0);
  api.Uniform1i(records, kRecordUnit);
  api.Uniform3f(toLight, light.toLight.x, light.toLight.y, light.toLight.z);
  api.Uniform3f(lightColor, light.color.x, light.color.y, light.color.z);
  api.Uniform3f(sky, light.sky.x, light.sky.y, light.sky.z);
  api.Uniform3f(ground, light.ground.x, light.ground.y, light.ground.z);
}

bool ScenePass::Create(Api& api) {
  if (!m_lit.Build(api, ProgramKind::Lit)) {
    return false;
  }

  // The objects' copies and their indices; sized at the first regroup. A second vertex array reads the
  // same vertices through the partial frames' index stream.
  api.GenBuffers(1, &m_vertexBuffer);
  api.GenBuffers(1, &m_indexBuffer);
  api.GenBuffers(1, &m_streamBuffer);
  for (auto [vao, indices] : {std::pair{&m_vao, m_indexBuffer}, std::pair{&m_streamVao, m_streamBuffer}}) {
    api.GenVertexArrays(1, vao);
    api.BindVertexArray(*vao);
    api.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    // Indices are absolute (32 bits), so the attributes point at the buffer's start once and for all
    // and a batch of any size is one draw call.
    constexpr auto stride = static_cast<GLsizei>(sizeof(ObjectVertex));
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ObjectVertex, position)));
    api.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ObjectVertex, normal)));
    api.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ObjectVertex, uv)));
    api.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(ObjectVertex, color)));
    api.VertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(ObjectVertex, emission)));
    api.VertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ObjectVertex, record)));
    for (GLuint attribute = 0; attribute < 6; ++attribute) {
      api.EnableVertexAttribArray(attribute);
    }
  }

  api.BindVertexArray(0);

  // The records' texture, read texel by texel (float textures filter nowhere in GL ES 3).
  api.GenTextures(1, &m_recordTexture);
  api.ActiveTexture(GL_TEXTURE0 + kRecordUnit);
  api.BindTexture(GL_TEXTURE_2D, m_recordTexture);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  api.ActiveTexture(GL_TEXTURE0);
  return api.CheckErrors("scene pass set-up");
}

void ScenePass::Destroy(Api& api) {
  for (auto& [id, texture] : m_textures) {
    if (texture.id != 0) {
      api.DeleteTextures(1, &texture.id);
    }
  }
  m_textures.clear();
  if (m_recordTexture != 0) {
    api.DeleteTextures(1, &m_recordTexture);
    m_recordTexture = 0;
  }
  for (GLuint* buffer : {&m_vertexBuffer, &m_indexBuffer, &m_streamBuffer}) {
    if (*buffer != 0) {
      api.DeleteBuffers(1, buffer);
      *buffer = 0;
    }
  }
  for (GLuint* vao : {&m_vao, &m_streamVao}) {
    if (*vao != 0) {
      api.DeleteVertexArrays(1, vao);
      *vao = 0;
    }
  }
  m_lit.program.Destroy(api);
  m_litTextured.program.Destroy(api);
  m_litTexturedTried = false;
  m_items.clear();
  m_batches.clear();
  m_materials.clear();
  m_vertexCapacity = 0;
  m_vertexEnd = 0;
  m_freeVertices.clear();
  m_streamCapacity = 0;
  m_records.clear();
  m_recordRows = 0;
  m_recordEnd = 0;
  m_freeRecords.clear();
  m_dirtyFirst = m_dirtyLast = -1;
  m_shadowBuilt.clear();
  m_generation = 0;
}

// Returns the GPU copy, uploading it on first use. The map refers to the texture weakly, so it
// does not keep it alive; CollectGarbage removes the entry later.
GLuint ScenePass::TextureFor(Api& api, const std::shared_ptr<Texture>& texture, RenderStats& stats) {
  auto found = m_textures.find(texture->Id());
  if (found != m_textures.end()) {
    return found->second.id;
  }
  GpuTexture gpu;
  gpu.source = texture;
  const ImageData* pixels = texture->Pixels();
  if (pixels != nullptr && !pixels->Empty()) {
    const GLint filter = texture->FilterMode() == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR;
    gpu.id = UploadRgbaTexture(api, *pixels, filter, GL_REPEAT, "texture upload");
    texture->ReleasePixels();
    ++stats.uploads;
  }
  // Stored even with id 0, so a texture without pixels is not looked at again on each draw.
  m_textures.emplace(texture->Id(), gpu);
  return gpu.id; // 0 draws the material's colour alone
}

void ScenePass::CollectGarbage(Api& api) {
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    if (it->second.source.expired()) {
      if (it->second.id != 0) {
        api.DeleteTextures(1, &it->second.id);
      }
      it = m_textures.erase(it);
    } else {
      ++it;
    }
  }
}

void ScenePass::Regroup(Api& api, RenderStats& stats) {
  // 1. Drop GPU copies of textures nothing uses any more (not every regroup: spawning and pooling
  //    objects regroups often).
  if (++m_framesSinceCollect >= 30) {
    m_framesSinceCollect = 0;
    CollectGarbage(api);
  }
  // 2. The drawable renderers, in batch order; what they were, to carry over what did not change.
  m_previous.clear();
  for (const Item& item : m_items) { // their renderers may be gone: only what the items kept is read
    m_previous.push_back({item.renderer, item.mesh, item.materialId, item.transparent, item.version, item.screen,
                          item.slot, false, false});
  }
  m_items.clear();
  for (MeshRenderer* renderer : RenderRegistry::Renderers()) {
    if (renderer->GetMesh() && renderer->GetMaterial()) {
      Item item;
      item.renderer = renderer;
      item.mesh = renderer->GetMesh().get();
      m_items.push_back(item);
    }
  }
  std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
    const Material& ma = *a.renderer->GetMaterial();
    const Material& mb = *b.renderer->GetMaterial();
    if (ma.Transparent() != mb.Transparent()) {
      return !ma.Transparent();
    }
    const std::uint64_t ta = ma.GetTexture() ? ma.GetTexture()->Id() : 0;
    const std::uint64_t tb = mb.GetTexture() ? mb.GetTexture()->Id() : 0;
    if (ta != tb) {
      return ta < tb;
    }
    if (ma.Id() != mb.Id()) {
      return ma.Id() < mb.Id();
    }
    return a.mesh->Id() < b.mesh->Id();
  });
  // 3. Copies and records: kept for objects that stay, room found for the others.
  CarryOver();
  if (!PlaceNewObjects(api, stats)) {
    LayOutAgain(api, stats);
  }
  // 4. Batches (runs of one texture, or none), runs of one material, and every item's indices.
  m_batches.clear();
  m_materials.clear();
  m_transparent.clear();
  m_indices.clear();
  for (size_t i = 0; i < m_items.size(); ++i) {
    Item& item = m_items[i];
    Material* material = item.renderer->GetMaterial().get();
    item.materialId = material->Id();
    item.transparent = material->Transparent();
    if (m_batches.empty() || m_batches.back().transparent != material->Transparent() ||
        m_batches.back().texture != material->GetTexture()) {
      Batch batch;
      batch.texture = material->GetTexture();
      batch.firstItem = static_cast<int>(i);
      batch.firstIndex = static_cast<GLuint>(m_indices.size());
      batch.transparent = material->Transparent();
      m_batches.push_back(batch);
    }
    if (m_materials.empty() || m_materials.back().material != material) {
      m_materials.push_back({material, item.renderer->GetMaterial(), material->GetTexture().get()});
    }
    Batch& batch = m_batches.back();
    item.firstIndex = static_cast<GLuint>(m_indices.size());
    item.indexCount = static_cast<GLsizei>(item.mesh->Indices().size());
    for (std::uint16_t index : item.mesh->Indices()) {
      m_indices.push_back(item.slot.firstVertex + index);
    }
    batch.indexCount += item.indexCount;
    ++batch.itemCount;
    if (material->Transparent()) {
      m_transparent.push_back(static_cast<int>(i));
    }
  }
  m_itemDepth.resize(m_items.size());
  // Room for a span per opaque batch and damaged rectangle, so a partial frame never grows it.
  m_spans.reserve(m_batches.size() * Damage::kMaxRects);
  // 5. Every record is written again at the next Prepare. The list is emptied once uploaded but keeps its
  //    room: regroups come several times a second on a busy mine, and each would grow it again.
  api.BindVertexArray(m_vao); // the index buffer belongs to it
  api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
  api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(std::uint32_t)),
                 m_indices.data(), GL_STATIC_DRAW);
  api.BindVertexArray(0);
  m_indices.clear();
  ++stats.uploads;
  m_generation = RenderRegistry::Generation();
}

void ScenePass::CarryOver() {
  // Pointers of renderers that were destroyed may be reused by new ones: a match must also have the
  // same mesh to keep its copy (its record is written again), and the same material (blended or not) to
  // show what it showed if its transform did not change.
  std::sort(m_previous.begin(), m_previous.end(),
            [](const Previous& a, const Previous& b) { return a.renderer < b.renderer; });
  for (Item& item : m_items) {
    const auto found = std::lower_bound(m_previous.begin(), m_previous.end(), item.renderer,
                                        [](const Previous& p, const MeshRenderer* r) { return p.renderer < r; });
    if (found == m_previous.end() || found->renderer != item.renderer || found->mesh != item.mesh) {
      continue;
    }
    item.slot = found->slot;
    found->slotMatched = true;
    const Material* material = item.renderer->GetMaterial().get();
    if (found->materialId == material->Id() && found->transparent == material->Transparent()) {
      item.screen = found->screen;
      item.drawnVersion = found->version;
      found->matched = true;
    }
  }
  m_vanished.reserve(m_previous.capacity()); // room for every previous object, grown as rarely as that list
  for (const Previous& previous : m_previous) {
    if (!previous.matched) {
      m_vanished.push_back(previous.screen);
    }
    if (!previous.slotMatched && previous.slot.record >= 0) {
      m_freeVertices.push_back({previous.slot.firstVertex, previous.slot.vertexCount});
      m_freeRecords.push_back(previous.slot.record);
    }
  }
  m_previous.clear();
}

bool ScenePass::PlaceNewObjects(Api& api, RenderStats& stats) {
  for (Item& item : m_items) {
    if (item.slot.record >= 0) {
      continue;
    }
    // The smallest free room that holds the copy (objects of one mesh come and go: it fits exactly), or
    // room at the end.
    const auto count = static_cast<GLuint>(item.mesh->Vertices().size());
    auto best = m_freeVertices.end();
    for (auto it = m_freeVertices.begin(); it != m_freeVertices.end(); ++it) {
      if (it->count >= count && (best == m_freeVertices.end() || it->count < best->count)) {
        best = it;
      }
    }
    if (best != m_freeVertices.end()) {
      item.slot.firstVertex = best->first;
      best->first += count;
      best->count -= count;
      if (best->count == 0) {
        m_freeVertices.erase(best);
      }
    } else if (m_vertexEnd + count <= m_vertexCapacity) {
      item.slot.firstVertex = m_vertexEnd;
      m_vertexEnd += count;
    } else {
      return false;
    }
    item.slot.vertexCount = count;
    item.slot.record = NewRecord(api);
    UploadCopy(api, item, stats);
  }
  return true;
}

void ScenePass::LayOutAgain(Api& api, RenderStats& stats) {
  m_freeVertices.clear();
  m_freeRecords.clear();
  GLuint vertexCount = 0;
  for (const Item& item : m_items) {
    vertexCount += static_cast<GLuint>(item.mesh->Vertices().size());
  }
  m_vertexCapacity = std::max<size_t>(vertexCount + vertexCount / 4, 1024);
  api.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertexCapacity * sizeof(ObjectVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
  m_vertexEnd = 0;
  m_recordEnd = 0;
  for (Item& item : m_items) {
    item.slot.firstVertex = m_vertexEnd;
    item.slot.vertexCount = static_cast<GLuint>(item.mesh->Vertices().size());
    m_vertexEnd += item.slot.vertexCount;
    item.slot.record = NewRecord(api);
    UploadCopy(api, item, stats);
  }
}

void ScenePass::UploadCopy(Api& api, Item& item, RenderStats& stats) {
  const Material& material = *item.renderer->GetMaterial();
  const Color& c = material.GetColor();
  const Color& e = material.Emission();
  item.slot.color = c;
  item.slot.emission = e;
  ObjectVertex vertex{{},
                      {},
                      {},
                      {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)},
                      {Color::ToByte(e.r), Color::ToByte(e.g), Color::ToByte(e.b), 0},
                      static_cast<float>(item.slot.record)};
  m_run.clear();
  for (const MeshVertex& v : item.mesh->Vertices()) {
    vertex.position = v.position;
    vertex.normal = v.normal;
    vertex.uv = v.uv;
    m_run.push_back(vertex);
  }
  if (m_run.empty()) {
    return;
  }
  api.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  api.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(item.slot.firstVertex * sizeof(ObjectVertex)),
                    static_cast<GLsizeiptr>(m_run.size() * sizeof(ObjectVertex)), m_run.data());
  ++stats.uploads;
}

int ScenePass::NewRecord(Api& api) {
  if (!m_freeRecords.empty()) {
    const int record = m_freeRecords.back();
    m_freeRecords.pop_back();
    return record;
  }
  if (m_recordEnd == m_recordRows * kRecordsPerRow) {
    // More rows, with room to grow; the records written so far go up again with the next upload.
    m_recordRows = std::max(4, m_recordRows + m_recordRows / 2 + 1);
    m_records.resize(static_cast<size_t>(m_recordRows) * kRecordRowTexels);
    api.ActiveTexture(GL_TEXTURE0 + kRecordUnit);
    api.BindTexture(GL_TEXTURE_2D, m_recordTexture);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRecordRowTexels, m_recordRows, 0, GL_RGBA, GL_FLOAT, nullptr);
    api.ActiveTexture(GL_TEXTURE0);
    if (m_recordEnd > 0) {
      m_dirtyFirst = 0;
      m_dirtyLast = std::max(m_dirtyLast, m_recordEnd - 1);
    }
  }
  return m_recordEnd++;
}

void ScenePass::WriteRecord(Item& item) {
  // The lit shader multiplies by these rows; the normal goes through their upper 3x3 (the shader
  // normalises it).
  const glm::mat4& m = item.renderer->transform().LocalToWorld();
  glm::vec4* texels = &m_records[static_cast<size_t>(item.slot.record) * kRecordTexels];
  for (int row = 0; row < 3; ++row) {
    texels[row] = glm::vec4(m[0][row], m[1][row], m[2][row], m[3][row]);
  }
  m_dirtyFirst = m_dirtyFirst < 0 ? item.slot.record : std::min(m_dirtyFirst, item.slot.record);
  m_dirtyLast = std::max(m_dirtyLast, item.slot.record);
}

void ScenePass::UploadRecords(Api& api, RenderStats& stats) {
  if (m_dirtyFirst < 0) {
    return;
  }
  // Whole rows, from the first written record's to the last's: one upload.
  const int firstRow = m_dirtyFirst / kRecordsPerRow;
  const int rows = m_dirtyLast / kRecordsPerRow - firstRow + 1;
  api.ActiveTexture(GL_TEXTURE0 + kRecordUnit);
  api.BindTexture(GL_TEXTURE_2D, m_recordTexture);
  api.TexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, kRecordRowTexels, rows, GL_RGBA, GL_FLOAT,
                    &m_records[static_cast<size_t>(firstRow) * kRecordRowTexels]);
  api.ActiveTexture(GL_TEXTURE0);
  ++stats.uploads;
  m_dirtyFirst = m_dirtyLast = -1;
}

bool ScenePass::Prepare(Api& api, RenderStats& stats) {
  m_texturesChanged = CheckMaterials();
  if (m_texturesChanged || m_generation != RenderRegistry::Generation()) {
    Regroup(api, stats);
  }
  // The records of objects that moved; the copies of objects whose material changed colour (the game's
  // materials keep theirs: this is rare).
  for (Item& item : m_items) {
    const Material& material = *item.renderer->GetMaterial();
    const bool recoloured = material.GetColor() != item.slot.color || material.Emission() != item.slot.emission;
    if (recoloured) {
      UploadCopy(api, item, stats);
    }
    const unsigned version = item.renderer->transform().Version();
    if (version == item.version) {
      item.moved = item.moved || recoloured;
      continue;
    }
    item.version = version;
    item.moved = recoloured || version != item.drawnVersion; // a regroup writes every record again, not all moved
    item.drawnVersion = ~0u;
    WriteRecord(item);
  }
  UploadRecords(api, stats);
  PrepareShadows();
  return m_texturesChanged;
}

bool ScenePass::CheckMaterials() const {
  return std::any_of(m_materials.begin(), m_materials.end(), [](const MaterialRun& run) {
    const auto material = run.alive.lock(); // none: it went with its objects, and a regroup follows anyway
    return material != nullptr && material->GetTexture().get() != run.texture;
  });
}

ScreenHull ScenePass::ItemHull(const Item& item, const glm::mat4& viewProjection, glm::ivec2 screen) {
  // The mesh's own box where the object stands, not the box round its world vertices: a turned part
  // (a pole of the millstone, a worker's arm) keeps an outline about its size.
  const Bounds& bounds = item.mesh->LocalBounds();
  return ScreenHull::OfBox(bounds.min, bounds.max, viewProjection * item.renderer->transform().LocalToWorld(), screen);
}

void ScenePass::TrackDamage(const glm::mat4& viewProjection, Damage& damage) {
  const glm::ivec2 screen = damage.Screen();
  // Objects that a regroup removed, then those that moved, came or changed colour: where they were and are.
  for (const ScreenRect& rect : m_vanished) {
    damage.Add(rect);
  }
  m_vanished.clear();
  const bool all = damage.All();
  for (Item& item : m_items) {
    if (item.moved || all) {
      // Where it was (its outline; its rectangle when a regroup carried it over), and where it is.
      if (item.hull.count > 0 || item.hull.whole) {
        damage.Add(item.hull);
      } else {
        damage.Add(item.screen);
      }
      item.hull = ItemHull(item, viewProjection, screen);
      item.screen = item.hull.Bounds(screen);
      damage.Add(item.hull);
      item.moved = false;
    }
  }
  TrackShadowDamage(viewProjection, damage);
}

void ScenePass::TrackShadowDamage(const glm::mat4& viewProjection, Damage& damage) const {
  // A shadow that came, went or changed: its disc before and after (by position in the list: a
  // shadow list that changed length damages every disc in both).
  const glm::ivec2 screen = damage.Screen();
  const bool sameCount = m_shadowData.size() == m_shadowBuilt.size();
  for (size_t i = 0; i < std::max(m_shadowData.size(), m_shadowBuilt.size()); i += kShadowFloats) {
    const bool inNow = i < m_shadowData.size();
    const bool inBuilt = i < m_shadowBuilt.size();
    // Two shadows make ten floats, so i takes 0 and 5. Unequal lengths skip the comparison, which
    // also keeps it from reading past the shorter list.
    if (sameCount && std::equal(&m_shadowData[i], &m_shadowData[i] + kShadowFloats, &m_shadowBuilt[i])) {
      continue;
    }
    if (inNow) {
      damage.Add(ShadowRect(&m_shadowData[i], viewProjection, screen));
    }
    if (inBuilt) {
      damage.Add(ShadowRect(&m_shadowBuilt[i], viewProjection, screen));
    }
  }
}

// Flattens the shadows into floats, so that a change can be found by comparing lists. A negative
// radius becomes 0, and strength is held to 0 to 1 because it becomes the quad's alpha.
void ScenePass::PrepareShadows() {
  const auto shadows = RenderRegistry::Shadows();
  m_shadowData.clear();
  for (const BlobShadow* shadow : shadows) {
    const glm::vec3 centre = shadow->transform().Position() + shadow->offset;
    m_shadowData.insert(m_shadowData.end(), {centre.x, centre.y, centre.z, std::max(shadow->radius, 0.0f),
                                             std::clamp(shadow->strength, 0.0f, 1.0f)});
  }
  m_shadowCount = static_cast<int>(shadows.size());
}

void ScenePass::DrawShadows(Api& api, UiPass& ui, const glm::mat4& viewProjection, RenderStats& stats) {
  // The layer is rebuilt only when a shadow moved, came or went (or the pass dropped it).
  UiLayer& layer = ui.LayerFor(&m_shadowData);
  if (m_shadowData != m_shadowBuilt || layer.Empty()) {
    layer.Clear();
    const AtlasRegion& disc = ui.Atlas().Disc();
    const GLuint texture = ui.Atlas().PageTexture(disc.page);
    for (size_t i = 0; i < m_shadowData.size(); i += kShadowFloats) {
      const glm::vec3 c{m_shadowData[i], m_shadowData[i + 1], m_shadowData[i + 2]};
      const float r = m_shadowData[i + 3];
      const glm::vec3 corners[4] = {c + glm::vec3(-r, 0, r), c + glm::vec3(r, 0, r), c + glm::vec3(r, 0, -r),
                                    c + glm::vec3(-r, 0, -r)};
      layer.AddQuad(corners, disc.uvMin, disc.uvMax, Color(0, 0, 0, m_shadowData[i + 4]), texture);
    }
    // From here on TrackShadowDamage compares with these shadows, so it has to run before this in
    // a frame.
    m_shadowBuilt = m_shadowData;
  }
  // Depth-tested against the ground, not written; the UI pass's own count of quads is for the UI.
  RenderStats shadowStats;
  ui.Draw(api, layer, viewProjection, true, shadowStats);
  stats.drawCalls += shadowStats.drawCalls;
  stats.uploads += shadowStats.uploads;
}

// Builds the textured program when a textured material first needs it. A failed try is remembered,
// so it is logged once and later calls return null.
const ScenePass::Lit* ScenePass::Textured(Api& api) {
  if (!m_litTexturedTried) {
    m_litTexturedTried = true;
    if (!m_litTextured.Build(api, ProgramKind::LitTextured)) {
      Log::Error("Textured materials draw their colour only: their shader program cannot be built");
    }
  }
  return m_litTextured.program.Id() != 0 ? &m_litTextured : nullptr;
}

// Picks the program and texture for the next draw calls. Without a texture, a built program or an
// uploaded image, the plain program draws the colour alone. m_current spares binding the same
// program twice, so code that binds another in between has to set it.
void ScenePass::UseTexture(Api& api, const std::shared_ptr<Texture>& texture, RenderStats& stats) {
  GLuint id = 0;
  const Lit* textured = texture ? Textured(api) : nullptr;
  if (textured != nullptr) {
    id = TextureFor(api, texture, stats);
  }
  const Lit& lit = id != 0 ? *textured : m_lit;
  if (&lit != m_current) {
    if (&lit == textured && !m_texturedFrameSet) {
      lit.SetFrame(api, *m_frameViewProjection, *m_frameLight); // binds it too
      m_texturedFrameSet = true;
    } else {
      api.UseProgram(lit.program.Id());
    }
    m_current = &lit;
  }
  if (id != 0) {
    api.ActiveTexture(GL_TEXTURE0);
    api.BindTexture(GL_TEXTURE_2D, id);
  }
}

// Draws from the index buffer of the vertex array bound now, either the scene's or the stream's.
// GL wants bytes: first index 36 is offset 144.
void ScenePass::DrawIndices(Api& api, GLuint firstIndex, GLsizei count, RenderStats& stats) {
  api.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   Offset(static_cast<size_t>(firstIndex) * sizeof(std::uint32_t)));
  ++stats.drawCalls;
}

void ScenePass::StreamRegions(Api& api, std::span<const ScreenRect> regions, RenderStats& stats) {
  m_stream.clear();
  m_spans.clear();
  for (int index : m_opaqueOrder) {
    const Batch& batch = m_batches[static_cast<size_t>(index)];
    for (const ScreenRect& region : regions) {
      m_touching.clear();
      for (int i = batch.firstItem; i < batch.firstItem + batch.itemCount; ++i) {
        if (region.Intersects(m_items[static_cast<size_t>(i)].screen)) {
          m_touching.push_back(i);
        }
      }
      std::sort(m_touching.begin(), m_touching.end(), [this](int a, int b) {
        return m_itemDepth[static_cast<size_t>(a)] < m_itemDepth[static_cast<size_t>(b)];
      });
      Span span{static_cast<GLuint>(m_stream.size()), 0};
      for (int i : m_touching) {
        const Item& item = m_items[static_cast<size_t>(i)];
        for (std::uint16_t vertex : item.mesh->Indices()) {
          m_stream.push_back(item.slot.firstVertex + vertex);
        }
        ++stats.instances;
      }
      span.count = static_cast<GLsizei>(m_stream.size() - span.first);
      m_spans.push_back(span);
    }
  }
  api.BindVertexArray(m_streamVao); // the stream buffer is its index buffer
  if (m_stream.size() > m_streamCapacity) {
    m_streamCapacity = m_stream.size() + m_stream.size() / 2;
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_streamCapacity * sizeof(std::uint32_t)), nullptr,
                   GL_STREAM_DRAW);
  }
  if (!m_stream.empty()) {
    api.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_stream.size() * sizeof(std::uint32_t)),
                      m_stream.data());
    ++stats.uploads;
  }
}

void ScenePass::Draw(Api& api, UiPass& ui, const glm::mat4& viewProjection, const glm::vec3& eye,
                     const LightState& light, std::span<const ScreenRect> regions, RenderStats& stats) {
  // 0. How far each object is from this camera: opaque batches go nearest first, transparent
  //    objects farthest first.
  for (size_t i = 0; i < m_items.size(); ++i) {
    const glm::vec3 d = glm::vec3(m_items[i].renderer->transform().LocalToWorld()[3]) - eye;
    m_itemDepth[i] = glm::dot(d, d);
  }
  m_opaqueOrder.clear();
  for (size_t b = 0; b < m_batches.size() && !m_batches[b].transparent; ++b) {
    Batch& batch = m_batches[b];
    const auto first = m_itemDepth.begin() + batch.firstItem;
    batch.nearest = *std::min_element(first, first + batch.itemCount);
    m_opaqueOrder.push_back(static_cast<int>(b));
  }
  std::sort(m_opaqueOrder.begin(), m_opaqueOrder.end(), [this](int a, int b) {
    return m_batches[static_cast<size_t>(a)].nearest < m_batches[static_cast<size_t>(b)].nearest;
  });

  // 1. Opaque batches, one call each (in regions: one per region, of the objects touching it).
  api.Enable(GL_DEPTH_TEST);
  api.DepthFunc(GL_LEQUAL);
  api.DepthMask(GL_TRUE);
  api.Enable(GL_CULL_FACE);
  api.CullFace(GL_BACK);
  api.Disable(GL_BLEND);
  m_frameViewProjection = &viewProjection;
  m_frameLight = &light;
  m_texturedFrameSet = false;
  m_lit.SetFrame(api, viewProjection, light);
  m_current = &m_lit;
  BindRecords(api, m_recordTexture);
  if (regions.empty()) {
    api.BindVertexArray(m_vao);
    for (int index : m_opaqueOrder) {
      const Batch& batch = m_batches[static_cast<size_t>(index)];
      UseTexture(api, batch.texture, stats);
      DrawIndices(api, batch.firstIndex, batch.indexCount, stats);
      stats.instances += batch.itemCount;
    }
  } else {
    StreamRegions(api, regions, stats); // binds the stream's vertex array
    const Span* span = m_spans.data();
    for (int index : m_opaqueOrder) {
      UseTexture(api, m_batches[static_cast<size_t>(index)].texture, stats);
      for (const ScreenRect& region : regions) {
        if (span->count > 0) {
          api.Scissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
          DrawIndices(api, span->first, span->count, stats);
        }
        ++span;
      }
    }
  }

  // 2. Blob shadows over the opaque ground, under everything transparent.
  if (m_shadowCount > 0) {
    ForEachRegion(api, regions, [&](const ScreenRect*) { DrawShadows(api, ui, viewProjection, stats); });
    api.Enable(GL_CULL_FACE);
  } else {
    m_shadowBuilt.clear(); // as drawn: none
  }
  api.Enable(GL_DEPTH_TEST);
  api.Enable(GL_BLEND);
  api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  api.DepthMask(GL_FALSE);

  // 3. Transparent objects one by one, far to near.
  if (!m_transparent.empty()) {
    std::sort(m_transparent.begin(), m_transparent.end(), [this](int a, int b) {
      return m_itemDepth[static_cast<size_t>(a)] > m_itemDepth[static_cast<size_t>(b)];
    });
    api.UseProgram(m_lit.program.Id());
    m_current = &m_lit;
    api.BindVertexArray(m_vao);
    for (int index : m_transparent) {
      const Item& item = m_items[static_cast<size_t>(index)];
      UseTexture(api, item.renderer->GetMaterial()->GetTexture(), stats);
      ForEachRegion(api, regions, [&](const ScreenRect* region) {
        if (region == nullptr || region->Intersects(item.screen)) {
          DrawIndices(api, item.firstIndex, item.indexCount, stats);
          ++stats.instances;
        }
      });
    }
  }
  api.DepthMask(GL_TRUE);
  api.BindVertexArray(0);
  api.CheckErrors("scene pass");
}

} // namespace engine::gl
