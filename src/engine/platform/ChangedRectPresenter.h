// ChangedRectPresenter: shows a frame by copying only the rectangles that changed from the back buffer to
// the window (GLX_MESA_copy_sub_buffer), instead of swapping.
//
// Why: where the swap does not wait for a display (an X server in memory, a software rasteriser), a swap
// sends the whole picture to the X server, every frame, and that transfer costs more than drawing what
// changed. The back buffer is never swapped here, so it keeps the last frame and the renderer redraws only
// what changed straight into it (GlRenderer::SetFramebufferKept). Where the swap waits for the display the
// host keeps swapping: that wait is what paces the frames there.
//
//   ChangedRectPresenter presenter;
//   if (presenter.Load()) { ... after each Render(): presenter.Add(renderer.LastDamage()); ... presenter.Present(); }
//
// Rectangles gather until Present(), so a picture drawn between two frames (a screenshot) reaches the window
// too; ShowAll() copies everything next time (the window was uncovered). GLX only; Load() is false anywhere
// else (EGL, Wayland, the off-screen driver) and where the extension is missing. The run's thread, with the
// context current.
#pragma once

#include <glm/vec2.hpp>

#include "engine/render/Damage.h"

namespace engine {

class ChangedRectPresenter {
public:
  // Finds the current GLX context's display, drawable and copy entry point; false where there is none.
  bool Load();
  [[nodiscard]] bool Loaded() const { return m_copy != nullptr; }

  // What one rendered frame changed (Damage::None() adds nothing, All() the whole screen).
  void Add(const Damage& changed);
  void ShowAll() { m_pending.MarkAll(); }
  // Copies what changed since the last Present() to the window.
  void Present(glm::ivec2 framebufferSize);

private:
  void (*m_copy)() = nullptr; // glXCopySubBufferMESA, typed where GLX's header is seen
  void* m_display = nullptr;
  unsigned long m_drawable = 0;
  Damage m_pending; // all of it at first: the first frame goes out whole
};

} // namespace engine
