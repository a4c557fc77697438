#include "engine/render/gl/GlScenePass.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"

namespace engine::gl {

namespace {

constexpr GLuint kModelAttribute = 3; // four vec4 columns: 3..6
constexpr size_t kShadowFloats = 5;   // centre xyz, radius, strength

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

} // namespace

bool ScenePass::Lit::Build(Api& api, ProgramKind kind) {
  if (!program.Build(api, kind)) {
    return false;
  }
  const GLuint id = program.Id();
  viewProjection = api.GetUniformLocation(id, "uViewProjection");
  color = api.GetUniformLocation(id, "uColor");
  emission = api.GetUniformLocation(id, "uEmission");
  texture = api.GetUniformLocation(id, "uTexture");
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
  api.Uniform3f(toLight, light.toLight.x, light.toLight.y, light.toLight.z);
  api.Uniform3f(lightColor, light.color.x, light.color.y, light.color.z);
  api.Uniform3f(sky, light.sky.x, light.sky.y, light.sky.z);
  api.Uniform3f(ground, light.ground.x, light.ground.y, light.ground.z);
}

bool ScenePass::Create(Api& api) {
  if (!m_lit.Build(api, ProgramKind::Lit) || !m_litTextured.Build(api, ProgramKind::LitTextured) ||
      !m_shadow.Build(api, ProgramKind::Shadow)) {
    return false;
  }
  m_uShadowViewProjection = api.GetUniformLocation(m_shadow.Id(), "uViewProjection");

  api.GenBuffers(1, &m_instanceBuffer);

  // The shadow quad: two triangles over -1..1, and its per-instance stream.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  api.GenVertexArrays(1, &m_shadowVao);
  api.GenBuffers(1, &m_shadowQuad);
  api.GenBuffers(1, &m_shadowInstances);
  api.BindVertexArray(m_shadowVao);
  api.BindBuffer(GL_ARRAY_BUFFER, m_shadowQuad);
  api.BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  api.EnableVertexAttribArray(0);
  api.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
  api.BindBuffer(GL_ARRAY_BUFFER, m_shadowInstances);
  const auto stride = static_cast<GLsizei>(kShadowFloats * sizeof(float));
  api.EnableVertexAttribArray(1);
  api.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(0));
  api.VertexAttribDivisor(1, 1);
  api.EnableVertexAttribArray(2);
  api.VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, Offset(4 * sizeof(float)));
  api.VertexAttribDivisor(2, 1);
  api.BindVertexArray(0);
  return api.CheckErrors("scene pass set-up");
}

void ScenePass::Destroy(Api& api) {
  for (auto& [id, mesh] : m_meshes) {
    api.DeleteVertexArrays(1, &mesh.vao);
    api.DeleteBuffers(1, &mesh.vertices);
    api.DeleteBuffers(1, &mesh.indices);
  }
  m_meshes.clear();
  for (auto& [id, texture] : m_textures) {
    api.DeleteTextures(1, &texture.id);
  }
  m_textures.clear();
  for (GLuint* buffer : {&m_instanceBuffer, &m_shadowQuad, &m_shadowInstances}) {
    if (*buffer != 0) {
      api.DeleteBuffers(1, buffer);
      *buffer = 0;
    }
  }
  if (m_shadowVao != 0) {
    api.DeleteVertexArrays(1, &m_shadowVao);
    m_shadowVao = 0;
  }
  m_lit.program.Destroy(api);
  m_litTextured.program.Destroy(api);
  m_shadow.Destroy(api);
  m_order.clear();
  m_batches.clear();
  m_generation = 0;
}

ScenePass::GpuMesh* ScenePass::MeshFor(Api& api, const std::shared_ptr<const Mesh>& mesh, RenderStats& stats) {
  auto found = m_meshes.find(mesh->Id());
  if (found != m_meshes.end()) {
    return &found->second;
  }
  GpuMesh gpu;
  gpu.source = mesh;
  gpu.indexCount = static_cast<GLsizei>(mesh->Indices().size());
  api.GenVertexArrays(1, &gpu.vao);
  api.GenBuffers(1, &gpu.vertices);
  api.GenBuffers(1, &gpu.indices);
  api.BindVertexArray(gpu.vao);
  api.BindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
  api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Vertices().size() * sizeof(MeshVertex)),
                 mesh->Vertices().data(), GL_STATIC_DRAW);
  api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
  api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(std::uint16_t)),
                 mesh->Indices().data(), GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  api.EnableVertexAttribArray(0);
  api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
  api.EnableVertexAttribArray(1);
  api.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
  api.EnableVertexAttribArray(2);
  api.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
  for (GLuint column = 0; column < 4; ++column) {
    api.EnableVertexAttribArray(kModelAttribute + column);
    api.VertexAttribDivisor(kModelAttribute + column, 1);
  }
  api.BindVertexArray(0);
  stats.uploads += 2;
  api.CheckErrors("mesh upload");
  return &m_meshes.emplace(mesh->Id(), gpu).first->second;
}

GLuint ScenePass::TextureFor(Api& api, const std::shared_ptr<Texture>& texture, RenderStats& stats) {
  auto found = m_textures.find(texture->Id());
  if (found != m_textures.end()) {
    return found->second.id;
  }
  GpuTexture gpu;
  gpu.source = texture;
  const ImageData* pixels = texture->Pixels();
  if (pixels != nullptr && !pixels->Empty()) {
    api.GenTextures(1, &gpu.id);
    api.BindTexture(GL_TEXTURE_2D, gpu.id);
    const GLint filter = texture->FilterMode() == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR;
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels->width, pixels->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels->pixels.data());
    api.CheckErrors("texture upload");
    texture->ReleasePixels();
    ++stats.uploads;
  }
  m_textures.emplace(texture->Id(), gpu);
  return gpu.id; // 0 draws the material's colour alone
}

void ScenePass::CollectGarbage(Api& api) {
  for (auto it = m_meshes.begin(); it != m_meshes.end();) {
    if (it->second.source.expired()) {
      api.DeleteVertexArrays(1, &it->second.vao);
      api.DeleteBuffers(1, &it->second.vertices);
      api.DeleteBuffers(1, &it->second.indices);
      it = m_meshes.erase(it);
    } else {
      ++it;
    }
  }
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
  // 1. Drop GPU copies of meshes and textures nothing uses any more (not every regroup: spawning
  //    and pooling objects regroups often).
  if (++m_framesSinceCollect >= 30) {
    m_framesSinceCollect = 0;
    CollectGarbage(api);
  }
  // 2. The drawable renderers, in batch order.
  m_order.clear();
  for (MeshRenderer* renderer : RenderRegistry::Renderers()) {
    if (renderer->GetMesh() && renderer->GetMaterial()) {
      m_order.push_back(renderer);
    }
  }
  std::sort(m_order.begin(), m_order.end(), [](const MeshRenderer* a, const MeshRenderer* b) {
    const Material& ma = *a->GetMaterial();
    const Material& mb = *b->GetMaterial();
    if (ma.Transparent() != mb.Transparent()) {
      return !ma.Transparent();
    }
    if (ma.Id() != mb.Id()) {
      return ma.Id() < mb.Id();
    }
    return a->GetMesh()->Id() < b->GetMesh()->Id();
  });
  // 3. Batches: runs of one material and one mesh.
  m_batches.clear();
  m_transparent.clear();
  for (size_t i = 0; i < m_order.size(); ++i) {
    MeshRenderer& renderer = *m_order[i];
    Material* material = renderer.GetMaterial().get();
    if (material->Transparent()) {
      m_transparent.push_back(static_cast<int>(i));
    }
    GpuMesh* mesh = MeshFor(api, renderer.GetMesh(), stats);
    if (!m_batches.empty() && m_batches.back().material == material && m_batches.back().mesh == mesh) {
      ++m_batches.back().count;
    } else {
      m_batches.push_back({mesh, material, static_cast<int>(i), 1, material->Transparent()});
    }
  }
  m_transparentDepth.resize(m_order.size());
  // 4. Every matrix is taken again.
  m_matrices.resize(m_order.size());
  m_versions.assign(m_order.size(), ~0u);
  if (m_order.size() > m_instanceCapacity) {
    m_instanceCapacity = std::max<size_t>(m_order.size() + m_order.size() / 2, 64);
    api.BindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity * sizeof(glm::mat4)), nullptr,
                   GL_DYNAMIC_DRAW);
  }
  m_generation = RenderRegistry::Generation();
}

void ScenePass::Prepare(Api& api, RenderStats& stats) {
  if (m_generation != RenderRegistry::Generation()) {
    Regroup(api, stats);
  }
  // Upload only the matrices of objects that moved, as one range from the first to the last changed.
  size_t firstChanged = m_order.size();
  size_t lastChanged = 0;
  for (size_t i = 0; i < m_order.size(); ++i) {
    const Transform& transform = m_order[i]->transform();
    if (transform.Version() != m_versions[i]) {
      m_versions[i] = transform.Version();
      m_matrices[i] = transform.LocalToWorld();
      firstChanged = std::min(firstChanged, i);
      lastChanged = i;
    }
  }
  if (firstChanged < m_order.size()) {
    api.BindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    api.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(firstChanged * sizeof(glm::mat4)),
                      static_cast<GLsizeiptr>((lastChanged - firstChanged + 1) * sizeof(glm::mat4)),
                      &m_matrices[firstChanged]);
    ++stats.uploads;
  }
  PrepareShadows(api, stats);
}

void ScenePass::PrepareShadows(Api& api, RenderStats& stats) {
  const auto shadows = RenderRegistry::Shadows();
  m_shadowData.clear();
  for (const BlobShadow* shadow : shadows) {
    const glm::vec3 centre = shadow->transform().Position() + shadow->offset;
    m_shadowData.insert(m_shadowData.end(), {centre.x, centre.y, centre.z, std::max(shadow->radius, 0.0f),
                                             std::clamp(shadow->strength, 0.0f, 1.0f)});
  }
  m_shadowCount = static_cast<int>(shadows.size());
  if (m_shadowData == m_shadowUploaded) {
    return; // nothing moved
  }
  api.BindBuffer(GL_ARRAY_BUFFER, m_shadowInstances);
  const size_t bytes = m_shadowData.size() * sizeof(float);
  if (m_shadowData.size() > m_shadowCapacity) {
    m_shadowCapacity = std::max<size_t>(m_shadowData.size() * 2, 64 * 5);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_shadowCapacity * sizeof(float)), nullptr,
                   GL_DYNAMIC_DRAW);
  }
  if (bytes > 0) {
    api.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_shadowData.data());
    ++stats.uploads;
  }
  m_shadowUploaded = m_shadowData;
}

void ScenePass::BindInstances(Api& api, GpuMesh& mesh, int first) {
  api.BindVertexArray(mesh.vao);
  api.BindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
  const size_t base = static_cast<size_t>(first) * sizeof(glm::mat4);
  for (GLuint column = 0; column < 4; ++column) {
    api.VertexAttribPointer(kModelAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            Offset(base + column * sizeof(glm::vec4)));
  }
}

void ScenePass::SetMaterial(Api& api, Material& material, RenderStats& stats) {
  GLuint texture = 0;
  if (material.GetTexture()) {
    texture = TextureFor(api, material.GetTexture(), stats);
  }
  const Lit& lit = texture != 0 ? m_litTextured : m_lit;
  if (&lit != m_current) {
    api.UseProgram(lit.program.Id());
    m_current = &lit;
  }
  const Color& c = material.GetColor();
  const Color& e = material.Emission();
  api.Uniform4f(lit.color, c.r, c.g, c.b, c.a);
  api.Uniform3f(lit.emission, e.r, e.g, e.b);
  if (texture != 0) {
    api.ActiveTexture(GL_TEXTURE0);
    api.BindTexture(GL_TEXTURE_2D, texture);
  }
}

void ScenePass::Draw(Api& api, const glm::mat4& viewProjection, const glm::vec3& eye, const LightState& light,
                     RenderStats& stats) {
  // 1. Opaque batches, one instanced call each.
  api.Enable(GL_DEPTH_TEST);
  api.DepthFunc(GL_LEQUAL);
  api.DepthMask(GL_TRUE);
  api.Enable(GL_CULL_FACE);
  api.CullFace(GL_BACK);
  api.Disable(GL_BLEND);
  m_litTextured.SetFrame(api, viewProjection, light);
  m_lit.SetFrame(api, viewProjection, light);
  m_current = &m_lit;
  for (const Batch& batch : m_batches) {
    if (batch.transparent) {
      break; // transparent batches sort after all opaque ones
    }
    SetMaterial(api, *batch.material, stats);
    BindInstances(api, *batch.mesh, batch.first);
    api.DrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_SHORT, nullptr, batch.count);
    ++stats.drawCalls;
    stats.instances += batch.count;
  }

  // 2. Blob shadows over the opaque ground, under everything transparent.
  api.Enable(GL_BLEND);
  api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  api.DepthMask(GL_FALSE);
  if (m_shadowCount > 0) {
    api.Disable(GL_CULL_FACE);
    api.UseProgram(m_shadow.Id());
    api.UniformMatrix4fv(m_uShadowViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    api.BindVertexArray(m_shadowVao);
    api.DrawArraysInstanced(GL_TRIANGLES, 0, 6, m_shadowCount);
    ++stats.drawCalls;
    api.Enable(GL_CULL_FACE);
  }

  // 3. Transparent objects one by one, far to near.
  if (!m_transparent.empty()) {
    for (int index : m_transparent) {
      m_transparentDepth[static_cast<size_t>(index)] =
          glm::dot(glm::vec3(m_matrices[static_cast<size_t>(index)][3]) - eye,
                   glm::vec3(m_matrices[static_cast<size_t>(index)][3]) - eye);
    }
    std::sort(m_transparent.begin(), m_transparent.end(), [this](int a, int b) {
      return m_transparentDepth[static_cast<size_t>(a)] > m_transparentDepth[static_cast<size_t>(b)];
    });
    api.UseProgram(m_lit.program.Id());
    m_current = &m_lit;
    for (int index : m_transparent) {
      MeshRenderer& renderer = *m_order[static_cast<size_t>(index)];
      SetMaterial(api, *renderer.GetMaterial(), stats);
      GpuMesh* mesh = MeshFor(api, renderer.GetMesh(), stats);
      BindInstances(api, *mesh, index);
      api.DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_SHORT, nullptr, 1);
      ++stats.drawCalls;
      ++stats.instances;
    }
  }
  api.DepthMask(GL_TRUE);
  api.BindVertexArray(0);
  api.CheckErrors("scene pass");
}

} // namespace engine::gl
