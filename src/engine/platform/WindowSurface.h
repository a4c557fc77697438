// WindowSurface: what the window's GL surface promises about its pixels from one frame to the next.
//
// The renderer redraws only what changed when the framebuffer it draws into still holds the last
// frame. A pixel buffer (the off-screen driver's surface) does, since swapping leaves it alone; a
// window surface does when it accepts EGL's "preserved" swap behaviour. Anywhere else (GLX, a refused
// request) the renderer keeps its own off-screen copy of the frame instead, unless the host stops
// swapping (ChangedRectPresenter.h). Call with the context current, after it was made.
#pragma once

namespace engine {

// Asks the current EGL surface to keep its colour across swaps; true when it will.
bool KeepSurfacePixelsAcrossSwaps();

} // namespace engine
