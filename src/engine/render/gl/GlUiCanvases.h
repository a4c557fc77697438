// UiCanvases: the UI toolkit's canvases as the GL renderer draws them. Private to the render module.
//
// Draw() lays the canvases out (Canvas::UpdateAll, after telling the toolkit the framebuffer size) and
// draws them in Canvas::DrawOrder: world-space canvases with the main camera's view, depth-tested
// against the scene but not writing depth; then screen-space canvases over everything. Each canvas is
// one UiPass layer whose quads are rebuilt only when something it shows has changed — a graphic's world
// matrix, rect, draw colour, sprite or text settings — so a still UI uploads nothing. Update() does the
// layout and the rebuilding and adds to the frame's damage the screen rectangles of the graphics that
// changed (where they were and where they are now), and of canvases that stopped drawing; Draw() then
// draws the layers.
//   Image  the sprite named by its path ("Atlas/<atlas>/<name>"; a bare name means the "UI" atlas),
//          simple, nine-sliced (the image's border, else the sprite's) or filled; no sprite, or one that
//          cannot be loaded (logged once), draws the plain colour
//   Text   the toolkit's parsed runs, laid out with wrapping at the rect's width and its alignment and
//          line spacing; light text gets a thin dark outline so it reads over the 3D scene
// Install() gives the toolkit's Text its measure function (the renderer's fonts); Uninstall() takes it
// back. Owns the GL textures of sprites too large for the atlas; Destroy() frees them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/render/Damage.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/gl/GlUiPass.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
class Canvas;
class Graphic;
struct CanvasGraphic;
} // namespace engine

namespace engine::gl {

class UiCanvases {
public:
  void Install(const FontLibrary& fonts);
  void Uninstall();
  void Destroy(Api& api);
  // worldViewProjection: the main camera's, or null when no camera renders (world canvases are skipped).
  void Update(Api& api, UiPass& pass, const FontLibrary& fonts, glm::ivec2 framebufferSize,
              const glm::mat4* worldViewProjection, Damage& damage, RenderStats& stats);
  // What the last Update laid out, with the same camera; regions empty: everything, otherwise each
  // region, scissored, with the graphics touching it.
  void Draw(Api& api, UiPass& pass, glm::ivec2 framebufferSize, const glm::mat4* worldViewProjection,
            std::span<const ScreenRect> regions, RenderStats& stats);
  [[nodiscard]] bool DrewAnything() const { return m_drewAnything; }

private:
  // What one graphic showed when its canvas's layer was built; the layer is rebuilt when any differs.
  struct GraphicKey {
    const Graphic* graphic = nullptr;
    glm::mat4 world{1.0f};
    UiRect rect;
    Color color;
    std::string content;  // sprite path or text
    glm::vec4 numbers{0}; // image: border; text: size, line spacing, alignments
    float extra = 0;      // image: fill amount and modes; text: rich flag
    bool operator==(const GraphicKey&) const = default;
  };
  struct CanvasCache {
    std::vector<GraphicKey> keys;
    std::vector<GraphicKey> scratchKeys;  // this frame's keys; the older ones after a rebuild
    std::vector<ScreenRect> rects;        // per graphic, as last built
    std::vector<ScreenRect> scratchRects; // the older ones after a rebuild
    // (Scratch is kept per canvas, so each vector and each key's text keeps the size its own canvas
    // needs and a steady frame allocates nothing.)
    std::vector<int> firstQuads; // per graphic, and the layer's quad count at the end
    glm::ivec2 framebuffer{0};
    bool used = false; // drawn this frame
  };
  struct Drawn {
    UiLayer* layer = nullptr;
    const CanvasCache* cache = nullptr;
    bool screenSpace = true;
  };
  struct BigTexture {
    GLuint id = 0;
    std::weak_ptr<Texture> source;
  };

  // The canvas's cache; a new canvas gets a gone one's storage when there is one.
  CanvasCache& CacheFor(const Canvas* canvas);
  void MakeKeys(const Canvas& canvas, std::vector<GraphicKey>& keys) const;
  // Rebuilds the layer and notes where each graphic's quads begin.
  void Build(Api& api, UiPass& pass, UiLayer& layer, CanvasCache& cache, const Canvas& canvas, const FontLibrary& fonts,
             bool screenSpace, float referenceScale, RenderStats& stats);
  // The screen rectangle of each graphic's quads (worldViewProjection null: the layer is in pixels).
  static void Measure(const UiLayer& layer, CanvasCache& cache, const glm::mat4* worldViewProjection,
                      glm::ivec2 screen);
  static void AddChanges(const std::vector<GraphicKey>& oldKeys, const std::vector<ScreenRect>& oldRects,
                         const CanvasCache& now, Damage& damage);
  void AddImage(Api& api, UiPass& pass, UiLayer& layer, const CanvasGraphic& entry, RenderStats& stats);
  void AddLabel(Api& api, UiPass& pass, UiLayer& layer, const CanvasGraphic& entry, const FontLibrary& fonts,
                bool screenSpace, float referenceScale, RenderStats& stats);
  std::shared_ptr<Sprite> SpriteFor(const std::string& path);
  GLuint TextureFor(Api& api, UiPass& pass, Sprite& sprite, glm::vec2& uvTopLeft, glm::vec2& uvBottomRight,
                    RenderStats& stats);

  using Caches = std::unordered_map<const Canvas*, CanvasCache>;
  Caches m_caches;
  // Caches of canvases that are gone, with their vectors, texts and map node, handed to the next new canvas.
  std::vector<Caches::node_type> m_spareCaches;
  std::unordered_map<std::string, std::shared_ptr<Sprite>> m_sprites; // null: reported missing
  std::unordered_map<std::uint64_t, BigTexture> m_bigTextures;
  std::vector<Drawn> m_drawList;     // this frame's layers in drawing order
  std::vector<QuadSpan> m_quadSpans; // the quads of a layer that one Draw with a region draws
  std::vector<TextSpan> m_spans;
  bool m_drewAnything = false;
  bool m_installed = false;
};

} // namespace engine::gl
