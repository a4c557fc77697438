/*
 * Collects textured quads on the CPU and draws them with one shader program, one vertex layout and
 * one shared index pattern. Layers are fetched by key and filled with quads or text, and
 * neighbouring quads with the same texture merge into ranges that can go out in one draw call.
 * UploadChanged packs the changed layers into a single stream buffer and belongs after the filling
 * and before the drawing; a layer changed later still draws, from a buffer of its own. Draws
 * between BeginRun and EndRun share GL state instead of setting and restoring it each time.
 * EndFrame comes last and retires the layers that the frame did not use, keeping their storage for
 * new keys.
 */
#include "engine/render/gl/GlUiPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {

namespace {

// Bound to the 16-bit indices: at quad 16384, q * 4 would be 65536 and wrap to 0, so a larger
// value would make later quads repeat the first ones' vertices.
constexpr int kMaxQuadsPerDraw = 16384;
// A new layer's room, in quads: a label, its shadow and its plate without growing (4 KiB of vertices).
constexpr int kQuadsReservedPerLayer = 32;

// With a buffer bound, GL reads the pointer argument of VertexAttribPointer as a byte offset into
// that buffer.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

} // namespace

// The vectors keep their capacity and the layer keeps its GL buffer, so refilling to a similar
// size allocates nothing.
void UiLayer::Clear() {
  m_vertices.clear();
  m_ranges.clear();
  m_dirty = true;
}

// One range per quad is the worst case, reached when each quad has a different texture from the
// one before.
void UiLayer::Reserve(int quads) {
  m_vertices.reserve(static_cast<size_t>(quads) * 4);
  m_ranges.reserve(static_cast<size_t>(quads));
}

void UiLayer::AddQuad(glm::vec2 min, glm::vec2 max, float z, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight,
                      const Color& color, GLuint texture, bool glyph, const Color& outline) {
  // Corner order is top-left, top-right, bottom-right, bottom-left with y up. The index pattern in
  // Create and the uvs in the other overloads rely on it.
  const glm::vec3 corners[4] = {{min.x, max.y, z}, {max.x, max.y, z}, {max.x, min.y, z}, {min.x, min.y, z}};
  AddQuad(corners, uvTopLeft, uvBottomRight, color, texture, glyph, outline);
}

void UiLayer::AddQuad(const glm::vec3 (&corners)[4], glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, const Color& color,
                      GLuint texture, bool glyph, const Color& outline) {
  // A skipped quad adds no vertices, so callers that note quad positions have to read QuadCount()
  // rather than count their calls.
  if (texture == 0 || color.a <= 0.0f) {
    return;
  }
  // The first params byte marks a glyph. The attribute is normalised, so the shader receives 255
  // as 1.0.
  const UiVertex base{
      {0, 0, 0},
      {0, 0},
      {Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b), Color::ToByte(color.a)},
      {Color::ToByte(outline.r), Color::ToByte(outline.g), Color::ToByte(outline.b), Color::ToByte(outline.a)},
      {static_cast<std::uint8_t>(glyph ? 255 : 0), 0, 0, 0}};
  const glm::vec2 uvs[4] = {uvTopLeft, {uvBottomRight.x, uvTopLeft.y}, uvBottomRight, {uvTopLeft.x, uvBottomRight.y}};
  for (int i = 0; i < 4; ++i) {
    UiVertex v = base;
    v.position = corners[i];
    v.uv = uvs[i];
    m_vertices.push_back(v);
  }
  EndQuad(texture);
}

void UiLayer::AddQuad(const glm::vec3 (&corners)[4], glm::vec2 uvTopLeft, glm::vec2 uvBottomRight,
                      const Color (&colors)[4], GLuint texture) {
  // One visible corner is enough to keep the quad, so a gradient may fade to nothing at the
  // others.
  if (texture == 0 || std::all_of(std::begin(colors), std::end(colors), [](const Color& c) { return c.a <= 0.0f; })) {
    return;
  }
  const glm::vec2 uvs[4] = {uvTopLeft, {uvBottomRight.x, uvTopLeft.y}, uvBottomRight, {uvTopLeft.x, uvBottomRight.y}};
  for (int i = 0; i < 4; ++i) {
    const Color& c = colors[i];
    m_vertices.push_back({corners[i],
                          uvs[i],
                          {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)},
                          {0, 0, 0, 0},
                          {0, 0, 0, 0}});
  }
  EndQuad(texture);
}

// Runs after the quad's four vertices are pushed, so QuadCount() - 1 is the new quad. A range
// holds only consecutive quads: textures A, A, B, A give three ranges, which preserves the
// painting order. The size cap keeps each range within the shared index buffer.
void UiLayer::EndQuad(GLuint texture) {
  const int quad = QuadCount() - 1;
  if (m_ranges.empty() || m_ranges.back().texture != texture || m_ranges.back().quadCount >= kMaxQuadsPerDraw) {
    m_ranges.push_back({texture, quad, 0});
  }
  ++m_ranges.back().quadCount;
  m_dirty = true;
}

// Covers quads firstQuad up to but not including endQuad, clamped to what the layer holds. For an
// empty span it returns false and leaves min and max untouched.
bool UiLayer::Bounds(int firstQuad, int endQuad, glm::vec3& min, glm::vec3& max) const {
  const size_t first = static_cast<size_t>(std::max(firstQuad, 0)) * 4;
  const size_t end = std::min(static_cast<size_t>(std::max(endQuad, 0)) * 4, m_vertices.size());
  if (first >= end) {
    return false;
  }
  min = max = m_vertices[first].position;
  for (size_t i = first + 1; i < end; ++i) {
    min = glm::min(min, m_vertices[i].position);
    max = glm::max(max, m_vertices[i].position);
  }
  return true;
}

bool UiPass::Create(Api& api) {
  if (!m_program.Build(api, ProgramKind::Ui) || !m_atlas.Create(api)) {
    return false;
  }
  m_uTransform = api.GetUniformLocation(m_program.Id(), "uTransform");
  m_uAtlas = api.GetUniformLocation(m_program.Id(), "uAtlas");
  m_fill.Reserve(static_cast<int>(Damage::kMaxRects)); // one quad per damaged rectangle

  // 16-bit indices: kMaxQuadsPerDraw quads are exactly 65536 vertices.
  std::vector<std::uint16_t> indices(static_cast<size_t>(kMaxQuadsPerDraw) * 6);
  // Quad 1, for example, gets the indices 4, 7, 6 and 4, 6, 5. The last quad starts at vertex
  // 65532 and ends at 65535, the highest value that fits.
  for (int q = 0; q < kMaxQuadsPerDraw; ++q) {
    const auto v = static_cast<std::uint16_t>(q * 4);
    const std::uint16_t quad[6] = {
        v, static_cast<std::uint16_t>(v + 3), static_cast<std::uint16_t>(v + 2),
        v, static_cast<std::uint16_t>(v + 2), static_cast<std::uint16_t>(v + 1)}; // counter-clockwise on screen
    std::copy(quad, quad + 6, indices.begin() + static_cast<ptrdiff_t>(q) * 6);
  }
  // The vertex array remembers the element buffer bound while it is bound, so the draws need only
  // bind m_vao to get the indices.
  api.GenVertexArrays(1, &m_vao);
  api.BindVertexArray(m_vao);
  api.GenBuffers(1, &m_quadIndices);
  api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndices);
  api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
  // Only the enabling is stored here; the pointers are set for each draw call, because the buffer
  // and the offset change.
  for (GLuint attribute = 0; attribute < 5; ++attribute) {
    api.EnableVertexAttribArray(attribute);
  }
  api.BindVertexArray(0);
  return api.CheckErrors("UI pass set-up");
}

// Needs the GL context, since the layers hold buffer names that their destructors cannot free
// without an Api. References obtained from LayerFor are invalid afterwards.
void UiPass::Destroy(Api& api) {
  for (auto& [key, layer] : m_layers) {
    if (layer->m_buffer != 0) {
      api.DeleteBuffers(1, &layer->m_buffer);
    }
  }
  m_layers.clear();
  // Spare layers keep their GL buffers while they wait for a new key, so these have to be deleted
  // too.
  for (Layers::node_type& node : m_spareLayers) {
    if (node.mapped()->m_buffer != 0) {
      api.DeleteBuffers(1, &node.mapped()->m_buffer);
    }
  }
  m_spareLayers.clear();
  if (m_fill.m_buffer != 0) {
    api.DeleteBuffers(1, &m_fill.m_buffer);
    // A fresh layer also resets the recorded buffer capacity; otherwise a later draw could write
    // into a new buffer that was never given storage.
    m_fill = UiLayer();
  }
  if (m_stream != 0) {
    api.DeleteBuffers(1, &m_stream);
    m_stream = 0;
    m_streamCapacity = 0;
  }
  if (m_quadIndices != 0) {
    api.DeleteBuffers(1, &m_quadIndices);
    m_quadIndices = 0;
  }
  if (m_vao != 0) {
    api.DeleteVertexArrays(1, &m_vao);
    m_vao = 0;
  }
  m_atlas.Destroy(api);
  m_program.Destroy(api);
}

// Returns the key's layer with last frame's contents, or an empty one for a new key, and marks it
// used so that EndFrame keeps it. The reference holds while other layers come and go, because each
// layer lives in its own allocation.
UiLayer& UiPass::LayerFor(const void* key) {
  auto found = m_layers.find(key);
  if (found == m_layers.end()) {
    if (m_spareLayers.empty()) {
      found = m_layers.emplace(key, std::make_unique<UiLayer>()).first;
      found->second->Reserve(kQuadsReservedPerLayer);
    } else {
      // Reusing the extracted map node takes over the old layer's vectors and GL buffer and saves
      // allocating a node.
      Layers::node_type node = std::move(m_spareLayers.back());
      m_spareLayers.pop_back();
      node.key() = key;
      found = m_layers.insert(std::move(node)).position;
    }
  }
  found->second->m_usedThisFrame = true;
  return *found->second;
}

void UiPass::Draw(Api& api, UiLayer& layer, const glm::mat4& transform, bool depthTest, RenderStats& stats) {
  const QuadSpan all{0, layer.QuadCount()};
  DrawSpans(api, layer, transform, depthTest, {&all, 1}, stats);
}

void UiPass::FillRects(Api& api, std::span<const ScreenRect> rects, const Color& color, glm::ivec2 screen,
                       RenderStats& stats) {
  // One draw instead of a scissored clear per rectangle (which Mesa turns into a draw of its own for
  // each, saving and restoring its state around it). The quads sit on the far plane.
  UiLayer& fill = m_fill;
  fill.Clear();
  const AtlasRegion& white = m_atlas.White();
  // Alpha is forced to 1 because AddQuad would drop the quad of a colour with zero alpha.
  const Color opaque(color.r, color.g, color.b, 1.0f);
  for (const ScreenRect& rect : rects) {
    fill.AddQuad({static_cast<float>(rect.x0), static_cast<float>(rect.y0)},
                 {static_cast<float>(rect.x1), static_cast<float>(rect.y1)}, 0.0f, white.uvMin, white.uvMax, opaque,
                 m_atlas.PageTexture(white.page));
  }
  // The matrix is indexed by column, then row. Clearing [2][2] removes the vertex's z and setting
  // [3][2] to 1 supplies a constant, so clip z is 1 whatever z the quad has.
  glm::mat4 toFarPlane = glm::ortho(0.0f, static_cast<float>(screen.x), 0.0f, static_cast<float>(screen.y));
  toFarPlane[2][2] = 0.0f;
  toFarPlane[3][2] = 1.0f; // clip z = w: depth 1
  const QuadSpan all{0, fill.QuadCount()};
  DrawQuads(api, fill, toFarPlane, Mode::FillFar, {&all, 1}, stats);
}

void UiPass::DrawSpans(Api& api, UiLayer& layer, const glm::mat4& transform, bool depthTest,
                       std::span<const QuadSpan> spans, RenderStats& stats) {
  DrawQuads(api, layer, transform, depthTest ? Mode::DepthTested : Mode::Overlay, spans, stats);
}

// Outside a run, sets all the state, draws and restores. Inside a run, m_run records what the last
// draw left, and only differences are sent to GL. Other code must therefore not change the
// program, vertex array, texture or depth and blend state in mid-run, as this would go unnoticed
// here.
void UiPass::DrawQuads(Api& api, UiLayer& layer, const glm::mat4& transform, Mode mode, std::span<const QuadSpan> spans,
                       RenderStats& stats) {
  layer.m_usedThisFrame = true;
  // Returning before any GL call leaves the run's record untouched, so the next layer with quads
  // still does the full set-up.
  if (layer.m_vertices.empty() || spans.empty()) {
    return;
  }
  const bool fresh = !m_run.active || !m_run.stateSet; // nothing of this pass's state is known to be set
  if (fresh) {
    api.BindVertexArray(m_vao);
  }
  if (layer.m_dirty) {
    layer.m_inStream = false; // rebuilt after the stream was filled: uploaded into its own buffer
  }
  if (layer.m_inStream) {
    api.BindBuffer(GL_ARRAY_BUFFER, m_stream);
  } else if (layer.m_buffer == 0) {
    api.GenBuffers(1, &layer.m_buffer);
  }
  if (!layer.m_inStream) {
    api.BindBuffer(GL_ARRAY_BUFFER, layer.m_buffer);
  }
  if (layer.m_dirty) {
    const size_t count = layer.m_vertices.size();
    // Grows by half to spare frequent reallocation: 200 vertices in a buffer for 128 make a new
    // one for 300. Up to that size, later rebuilds only overwrite the contents.
    if (count > layer.m_capacity) {
      layer.m_capacity = count + count / 2;
      api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(layer.m_capacity * sizeof(UiVertex)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    api.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(UiVertex)), layer.m_vertices.data());
    layer.m_dirty = false;
    ++stats.uploads;
  }
  constexpr auto stride = static_cast<GLsizei>(sizeof(UiVertex));

  if (fresh || m_run.mode != mode) {
    SetModeState(api, mode);
  }
  if (fresh) {
    api.UseProgram(m_program.Id());
    api.Uniform1i(m_uAtlas, 0);
    api.ActiveTexture(GL_TEXTURE0);
  }
  if (fresh || m_run.transform != transform) {
    api.UniformMatrix4fv(m_uTransform, 1, GL_FALSE, glm::value_ptr(transform));
  }
  // Zero matches no range, since AddQuad refuses texture 0, so a fresh start always binds the
  // first texture.
  GLuint bound = fresh ? 0 : m_run.texture;
  for (const UiLayer::Range& range : layer.m_ranges) {
    for (const QuadSpan& span : spans) {
      // Draws the overlap of range and span. A range of quads 10 to 29 and a span of quads 25 to
      // 34 give first 25 and count 5. Overlapping spans would blend their shared quads twice.
      const int first = std::max(range.firstQuad, span.firstQuad);
      const int count = std::min(range.firstQuad + range.quadCount, span.firstQuad + span.quadCount) - first;
      if (count <= 0) {
        continue;
      }
      if (range.texture != bound) {
        api.BindTexture(GL_TEXTURE_2D, range.texture);
        bound = range.texture;
      }
      // Each draw restarts the shared index pattern at its first quad's vertices.
      const size_t base =
          ((layer.m_inStream ? layer.m_streamBase : 0) + static_cast<size_t>(first) * 4) * sizeof(UiVertex);
      api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(UiVertex, position)));
      api.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(UiVertex, uv)));
      api.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(base + offsetof(UiVertex, color)));
      api.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(base + offsetof(UiVertex, outline)));
      api.VertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(base + offsetof(UiVertex, params)));
      api.DrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
      ++stats.drawCalls;
      stats.uiQuads += count;
    }
  }
  if (m_run.active) {
    m_run = {true, true, mode, transform, bound};
    return;
  }
  RestoreState(api);
}

void UiPass::SetModeState(Api& api, Mode mode) {
  if (mode == Mode::Overlay) {
    api.Disable(GL_DEPTH_TEST);
  } else {
    // FillFar needs the test enabled as well, because GL writes no depth while it is disabled;
    // GL_ALWAYS then lets every fragment through.
    api.Enable(GL_DEPTH_TEST);
  }
  api.DepthFunc(mode == Mode::FillFar ? GL_ALWAYS : GL_LEQUAL);
  api.DepthMask(mode == Mode::FillFar ? GL_TRUE : GL_FALSE);
  // World-space quads can be seen from behind, and a mirroring transform flips the winding.
  api.Disable(GL_CULL_FACE);
  if (mode == Mode::FillFar) {
    api.Disable(GL_BLEND);
  } else {
    api.Enable(GL_BLEND);
    api.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied
  }
}

// Puts back the depth state and unbinds the vertex array. Program, texture, blending and culling
// stay as the last draw set them.
void UiPass::RestoreState(Api& api) {
  api.DepthMask(GL_TRUE);
  api.DepthFunc(GL_LEQUAL);
  api.Enable(GL_DEPTH_TEST);
  api.BindVertexArray(0);
  api.CheckErrors("UI pass");
}

// Marks the run active with no state set, so its first draw sets everything.
void UiPass::BeginRun() { m_run = Run{true}; }

void UiPass::EndRun(Api& api) {
  // Read before the reset below. A run that drew nothing changed no state and has nothing to
  // restore.
  const bool drew = m_run.stateSet;
  m_run = Run{};
  if (drew) {
    RestoreState(api);
  }
}

// Sends all changed layers in one upload. A layer that changes every frame stays in the stream;
// one that stops changing is copied once to its own buffer at its next draw and is then left
// alone.
void UiPass::UploadChanged(Api& api, RenderStats& stats) {
  m_staging.clear();
  // Room for every layer at once, counted by their capacities: it grows only in a frame where a layer grew.
  size_t room = 0;
  for (const auto& [key, owned] : m_layers) {
    room += owned->m_vertices.capacity();
  }
  m_staging.reserve(room);
  for (auto& [key, owned] : m_layers) {
    UiLayer& layer = *owned;
    if (layer.m_dirty && !layer.m_vertices.empty()) {
      // Position in vertices, not bytes: layers of 40 and 8 vertices get the bases 0 and 40.
      layer.m_streamBase = m_staging.size();
      m_staging.insert(m_staging.end(), layer.m_vertices.begin(), layer.m_vertices.end());
      layer.m_inStream = true;
      layer.m_dirty = false;
    } else if (layer.m_inStream) {
      layer.m_inStream = false; // the stream is about to be overwritten: its own buffer at its next draw
      layer.m_dirty = true;
    }
  }
  if (m_staging.empty()) {
    return;
  }
  if (m_stream == 0) {
    api.GenBuffers(1, &m_stream);
  }
  api.BindBuffer(GL_ARRAY_BUFFER, m_stream);
  if (m_staging.size() > m_streamCapacity) {
    m_streamCapacity = m_staging.size() + m_staging.size() / 2;
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_streamCapacity * sizeof(UiVertex)), nullptr,
                   GL_STREAM_DRAW);
  }
  api.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_staging.size() * sizeof(UiVertex)), m_staging.data());
  ++stats.uploads;
}

// A layer survives only if LayerFor or a draw touched it this frame. After one frame without
// either, its contents are gone and its storage may pass to another key, so references must not be
// kept across frames without asking again.
void UiPass::EndFrame(Api& /*api*/) {
  for (auto it = m_layers.begin(); it != m_layers.end();) {
    if (!it->second->m_usedThisFrame) {
      UiLayer& layer = *it->second;
      layer.Clear();
      // Reset so that the next key does not inherit the old owner's signature.
      layer.m_signature = 0;
      layer.m_inStream = false;
      // The iterator moves on before the extraction, which invalidates only the extracted
      // element's position.
      m_spareLayers.push_back(m_layers.extract(it++));
    } else {
      it->second->m_usedThisFrame = false;
      ++it;
    }
  }
}

// Appends to the layer without clearing it. The text comes from spans, or from utf8 when there are
// none. pixelScale is screen pixels per local unit; toLayer carries the finished corners from
// local units into the layer's space.
void UiPass::AddText(Api& api, UiLayer& layer, const FontLibrary& fonts, std::string_view utf8,
                     std::span<const TextSpan> spans, const TextSettings& settings, glm::vec2 boxMin, glm::vec2 boxMax,
                     const glm::mat4& toLayer, float pixelScale, bool snap, const TextStyle& style,
                     RenderStats& stats) {
  // Keeps the division for unitsPerPixel finite when the scale is zero or negative.
  pixelScale = std::max(pixelScale, 1e-3f);
  if (spans.empty()) {
    LayoutText(utf8, settings, boxMax - boxMin, fonts, m_layout);
  } else {
    LayoutSpans(spans, settings, boxMax - boxMin, fonts, m_layout);
  }
  const float unitsPerPixel = 1.0f / pixelScale;
  auto place = [&](float x, float y) { return glm::vec3(toLayer * glm::vec4(x, y, 0.0f, 1.0f)); };
  auto emit = [&](glm::vec2 shift, bool shadow) {
    for (const LaidGlyph& g : m_layout.glyphs) {
      if (g.codepoint == U' ' || g.codepoint == U'\t') {
        continue;
      }
      // Glyphs are rasterised at their size on screen: size 14 at scale 1.5 asks for 21 pixels.
      // Dividing by the scale below brings the bitmap back to local units.
      const int pixels = std::max(1, static_cast<int>(std::lround(g.size * pixelScale)));
      const AtlasGlyph& glyph = m_atlas.Glyph(api, fonts, g.codepoint, pixels, &stats.uploads);
      if (glyph.region.page < 0) {
        continue;
      }
      // Pen point in local units, y up; glyph bitmaps are in screen pixels at this size.
      glm::vec2 pen{boxMin.x + g.position.x, boxMax.y - g.position.y};
      pen += shift;
      if (snap) {
        // At scale 2, a pen at 10.3 becomes 20.6, rounds to 21 and returns as 10.5. The bitmap
        // offsets are whole pixels, so the quad's edges land on the same pixel grid and the glyph
        // stays sharp.
        pen = glm::round(pen * pixelScale) / pixelScale;
      }
      const float left = pen.x + static_cast<float>(glyph.left) * unitsPerPixel;
      const float top = pen.y + static_cast<float>(glyph.top) * unitsPerPixel;
      const float right = left + static_cast<float>(glyph.width) * unitsPerPixel;
      const float bottom = top - static_cast<float>(glyph.height) * unitsPerPixel;
      const glm::vec3 corners[4] = {place(left, top), place(right, top), place(right, bottom), place(left, bottom)};
      // The shadow fades with its glyph: alpha 0.5 under a glyph of alpha 0.4 gives 0.2.
      const Color color = shadow ? style.shadowColor.WithAlpha(style.shadowColor.a * g.color.a) : g.color;
      layer.AddQuad(corners, glyph.region.uvMin, glyph.region.uvMax, color, m_atlas.PageTexture(glyph.region.page),
                    true, shadow ? Color::Clear() : style.outlineColor);
      ++stats.glyphs;
    }
  };
  // All shadows go in before the first glyph, so no shadow falls across a neighbouring letter.
  if (style.shadowColor.a > 0.0f) {
    emit(style.shadowOffset, true);
  }
  emit({0.0f, 0.0f}, false);
}

} // namespace engine::gl
