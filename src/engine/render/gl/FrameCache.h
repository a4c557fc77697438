// FrameCache: the last frame kept in an off-screen framebuffer (colour and depth), so that a frame
// redraws only its damaged rectangles and then copies the picture to the window. Private to the render
// module.
//
// Why: on a software rasteriser every triangle and every pixel costs CPU time, and an idle scene
// changes little from one frame to the next (a character walks, a wheel turns, a counter ticks).
// Copying the colour to the window costs about what clearing it does; redrawing everything costs ten
// times that.
//
// A partial frame is drawn with the scissor test set to each rectangle in turn (the rasteriser applies
// it before it touches a pixel), each time with only the objects and UI graphics that touch the
// rectangle. A full frame is drawn as before, into the cache. Present() copies the colour to the
// window's framebuffer (only colour: a depth copy takes the driver's slow path) and leaves the window's
// framebuffer bound. If the driver cannot make the framebuffer, Bind() is false (logged once) and the
// renderer draws into the window directly, every frame in full.
#pragma once

#include <span>

#include <glm/vec2.hpp>

#include "engine/render/Damage.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

// Calls draw(&region) with the scissor set to each region in turn, or draw(nullptr) once, unscissored,
// when there are none (a full frame). The caller enables the scissor test for a partial frame.
template <typename Draw> void ForEachRegion(Api& api, std::span<const ScreenRect> regions, Draw&& draw) {
  if (regions.empty()) {
    draw(nullptr);
    return;
  }
  for (const ScreenRect& region : regions) {
    api.Scissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
    draw(&region);
  }
}

class FrameCache {
public:
  // Makes (or remakes, on a new size) the framebuffer and binds it. False: draw into the window.
  bool Bind(Api& api, glm::ivec2 size);
  void Destroy(Api& api);

  // A partial frame is possible once a full frame has been drawn into the framebuffer.
  [[nodiscard]] bool HoldsLastFrame() const { return m_valid; }
  void FullFrameDrawn() { m_valid = true; }
  // Copies the colour to the window's framebuffer, which stays bound.
  void Present(Api& api, glm::ivec2 size);

private:
  GLuint m_framebuffer = 0;
  GLuint m_color = 0;
  GLuint m_depth = 0;
  glm::ivec2 m_size{0};
  bool m_valid = false; // the framebuffer holds the last frame
  bool m_failed = false;
};

} // namespace engine::gl
