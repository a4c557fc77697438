// UiCanvases: the UI toolkit's canvases as the GL renderer draws them. Private to the render module.
//
// Draw() draws world-space canvases (with the view of the main camera, depth-tested against the scene)
// and then screen-space canvases over everything, in Canvas::DrawOrder. Each canvas is one UiPass layer
// whose quads are rebuilt only when something it shows has changed. Install() gives the toolkit's Text
// its measure function (the renderer's fonts); Uninstall() takes it back. Without the UI toolkit in the
// build (GlUiCanvasesNone.cpp) there is nothing to draw.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlUiPass.h"

namespace engine::gl {

class UiCanvases {
public:
  void Install(const FontLibrary& fonts);
  void Uninstall();
  // worldViewProjection: the main camera's, or null when no camera renders (world canvases are skipped).
  void Draw(Api& api, UiPass& pass, const FontLibrary& fonts, glm::ivec2 framebufferSize,
            const glm::mat4* worldViewProjection, RenderStats& stats);
  [[nodiscard]] bool DrewAnything() const { return m_drewAnything; }

private:
  bool m_drewAnything = false;
  bool m_installed = false;
};

} // namespace engine::gl
