// GlRenderer: the renderer of the window host — OpenGL 3.3 core or OpenGL ES 3.0, whichever context
// the host made.
//
// Create() needs the context current; it fetches the GL entry points through the host's loader
// (SDL_GL_GetProcAddress), builds the shaders every frame needs (the others on first use; each is loaded
// from the program cache when an earlier run kept it, GlShaders.h) and the UI
// atlas, and opens the fonts. It returns null,
// after logging what was missing, when the context cannot serve (the host then uses NullRenderer).
// Each Render() draws, into the current framebuffer:
//   1. every enabled camera in depth order (clear, opaque batches, blob shadows, transparent objects,
//      then particles and trails); with no camera the frame is cleared and a notice says so;
//   2. world-space canvases, with the main camera's view;
//   3. screen-space canvases in their sort order;
//   4. the cameras marked overUi, in depth order, each inside its viewport rect, over the UI.
// A camera draws only inside its viewport rect (clearing only there).
// When nothing but objects, shadows, particles, trails and UI graphics changed since the last frame
// (the one camera, over the whole screen and under the UI, the light and the screen size are as they were), only the
// screen rectangles they covered before and cover now are drawn again, with what touches them (Damage.h): into the
// framebuffer itself when it keeps its pixels between frames (SetFramebufferKept), otherwise into an off-screen copy of
// the last frame that is then copied to the framebuffer. An idle scene costs little more than the swap. A frame starts
// only once the driver has finished the last one (a fence): where the swap does not wait for the driver (an off-screen
// pixel buffer), frames would otherwise queue in it without bound. The renderer owns all its GL objects and its fonts;
// destroy it while its context is still current. The run's thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Damage.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"

namespace engine {

class GlRenderer final : public Renderer {
public:
  using ProcLoader = void* (*)(const char* name);

  // programCacheDir: where shader programs built here are kept for the next run (empty: nowhere).
  [[nodiscard]] static std::unique_ptr<GlRenderer> Create(ProcLoader loader, std::string programCacheDir = {});
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void Render(glm::ivec2 framebufferSize) override;
  bool ReadPixels(glm::ivec2 size, std::vector<std::uint8_t>& rgba) override;
  [[nodiscard]] std::string_view Name() const override;
  [[nodiscard]] const RenderStats& LastStats() const override;
  // What the last Render() drew again: all of the framebuffer, some rectangles of it, or nothing.
  [[nodiscard]] const Damage& LastDamage() const;

  // The text face the UI is drawn and measured with.
  [[nodiscard]] const FontLibrary& Fonts() const;
  // Shows a notice while no camera renders (on by default).
  void SetShowNoCameraNotice(bool show);
  // Redraws only what changed since the last frame (on by default); off, every frame is drawn in full.
  void SetPartialRedraw(bool enabled);
  // The host's framebuffer keeps its pixels from one frame to the next (a pixel buffer, or a window
  // whose swaps preserve them): partial frames are then drawn into it directly, with no off-screen
  // copy. Off by default.
  void SetFramebufferKept(bool kept);

private:
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

} // namespace engine
