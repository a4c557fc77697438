// UiPass: draws flat quads — images, nine-sliced panels, glyphs — from the UI atlas, layer by layer.
// Private to the render module.
//
// A layer is what one canvas draws (or the renderer's own notices): vertices in the layer's units
// (y up) plus draw ranges per atlas page. Layers are kept between frames by key; the caller rebuilds a
// layer's quads only when what it shows has changed (its signature), and the pass uploads a layer's
// vertices only after such a rebuild (the layers rebuilt in a frame together, UploadChanged), so a still UI
// costs its draw calls and nothing else. Layers not
// used in a frame are put aside at EndFrame and reused for the next new key (emptied, storage kept).
// Owns its GL objects; Destroy() frees them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/render/Damage.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/UiAtlas.h"

namespace engine::gl {

struct UiVertex {
  glm::vec3 position;
  glm::vec2 uv;
  std::uint8_t color[4];
  std::uint8_t outline[4];
  std::uint8_t params[4]; // [0] 0 image / 255 glyph
};

struct TextStyle {
  Color outlineColor = Color::Clear(); // alpha 0: no outline (its width is baked in the atlas: size / 14 px)
  Color shadowColor = Color::Clear();  // a copy of the text drawn under it, when alpha > 0
  glm::vec2 shadowOffset{1.5f, -1.5f}; // layer units, y up
};

struct QuadSpan {
  int firstQuad = 0;
  int quadCount = 0;
};

class UiLayer {
public:
  void Clear();
  // Room for this many quads without growing.
  void Reserve(int quads);
  [[nodiscard]] bool Empty() const { return m_vertices.empty(); }
  [[nodiscard]] std::uint64_t Signature() const { return m_signature; }
  void SetSignature(std::uint64_t signature) { m_signature = signature; }

  // One quad: corners in layer units (y up), uv of its top left and bottom right in texture (an atlas
  // page or a sprite's own texture; 0 draws nothing).
  void AddQuad(glm::vec2 min, glm::vec2 max, float z, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, const Color& color,
               GLuint texture, bool glyph = false, const Color& outline = Color::Clear());
  // The same with four corners given in layer space (a rotated or 3D quad): top left, top right, bottom
  // right, bottom left.
  void AddQuad(const glm::vec3 (&corners)[4], glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, const Color& color,
               GLuint texture, bool glyph = false, const Color& outline = Color::Clear());
  // An image quad whose colour is given per corner (in the same order) and blended across it: a ribbon
  // that fades along its length.
  void AddQuad(const glm::vec3 (&corners)[4], glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, const Color (&colors)[4],
               GLuint texture);
  [[nodiscard]] int QuadCount() const { return static_cast<int>(m_vertices.size() / 4); }
  // The box around quads [firstQuad, endQuad) in layer space; false when there are none.
  bool Bounds(int firstQuad, int endQuad, glm::vec3& min, glm::vec3& max) const;

private:
  friend class UiPass;
  void EndQuad(GLuint texture); // counts the quad just added into its draw range
  struct Range {
    GLuint texture = 0;
    int firstQuad = 0;
    int quadCount = 0;
  };

  std::vector<UiVertex> m_vertices;
  std::vector<Range> m_ranges;
  std::uint64_t m_signature = 0;
  GLuint m_buffer = 0;
  size_t m_capacity = 0;   // vertices
  size_t m_streamBase = 0; // first vertex in the pass's stream buffer, while m_inStream
  bool m_dirty = true;
  bool m_inStream = false; // drawn from the stream buffer (it changed when the stream was last filled)
  bool m_usedThisFrame = false;
};

class UiPass {
public:
  bool Create(Api& api);
  void Destroy(Api& api);

  // The layer kept under key (made empty on first use). Valid until EndFrame of a frame that skips it.
  UiLayer& LayerFor(const void* key);
  // Draws a layer with transform (layer units to clip space); depthTest for world-space layers.
  void Draw(Api& api, UiLayer& layer, const glm::mat4& transform, bool depthTest, RenderStats& stats);
  // The same for some of its quads only (spans in ascending order, not overlapping).
  void DrawSpans(Api& api, UiLayer& layer, const glm::mat4& transform, bool depthTest, std::span<const QuadSpan> spans,
                 RenderStats& stats);
  // Fills screen rectangles (pixels, y up) with an opaque colour and the far depth: a clear of many
  // rectangles at once.
  void FillRects(Api& api, std::span<const ScreenRect> rects, const Color& color, glm::ivec2 screen,
                 RenderStats& stats);
  // One upload for every layer rebuilt since the last: their vertices go, one after another, into a stream
  // buffer they are drawn from (each buffer upload costs the driver a heap call, and moving world-space
  // labels change every frame). A layer that stops changing moves to its own buffer at its next draw.
  void UploadChanged(Api& api, RenderStats& stats);
  void EndFrame(Api& api);
  // Draws between BeginRun and EndRun set only the GL state that differs from the draw before (program,
  // blending, depth, transform, texture) and leave it for the next; EndRun puts back what other passes
  // expect. Nothing but this pass may touch GL state during a run.
  void BeginRun();
  void EndRun(Api& api);

  // Appends laid-out text to a layer. The box is in the element's local units (y up) and toLayer maps
  // them into the layer; pixelScale = screen pixels per local unit (glyphs are drawn at that
  // resolution); snap puts glyph corners on whole pixels (screen space, unrotated). spans null: the
  // text is utf8 with the settings' rich-text tags.
  void AddText(Api& api, UiLayer& layer, const FontLibrary& fonts, std::string_view utf8,
               std::span<const TextSpan> spans, const TextSettings& settings, glm::vec2 boxMin, glm::vec2 boxMax,
               const glm::mat4& toLayer, float pixelScale, bool snap, const TextStyle& style, RenderStats& stats);

  [[nodiscard]] UiAtlas& Atlas() { return m_atlas; }

private:
  enum class Mode { Overlay, DepthTested, FillFar };
  void DrawQuads(Api& api, UiLayer& layer, const glm::mat4& transform, Mode mode, std::span<const QuadSpan> spans,
                 RenderStats& stats);
  void SetModeState(Api& api, Mode mode);
  void RestoreState(Api& api);

  struct Run { // what the draws of a run have set
    bool active = false;
    bool stateSet = false; // program, vertex array and texture unit
    Mode mode = Mode::Overlay;
    glm::mat4 transform{0.0f};
    GLuint texture = 0;
  };

  Program m_program;
  GLint m_uTransform = -1, m_uAtlas = -1;
  GLuint m_vao = 0;
  GLuint m_quadIndices = 0;
  UiAtlas m_atlas;
  using Layers = std::unordered_map<const void*, std::unique_ptr<UiLayer>>;
  Layers m_layers;
  // Layers no canvas drew in a frame, with their vectors, buffer and map node, handed to the next new key:
  // texts and effects that come and go make no heap call once the pass has met as many at once.
  std::vector<Layers::node_type> m_spareLayers;
  TextLayoutResult m_layout;       // reused by AddText
  UiLayer m_fill;                  // FillRects' quads, kept through full frames (which fill none)
  GLuint m_stream = 0;             // UploadChanged's buffer
  size_t m_streamCapacity = 0;     // vertices
  std::vector<UiVertex> m_staging; // what UploadChanged sends, kept for its storage
  Run m_run;
};

} // namespace engine::gl
