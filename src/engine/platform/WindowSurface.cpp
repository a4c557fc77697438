/*
 * Asks EGL whether the current draw surface keeps its pixels after a swap, requesting that
 * behaviour where it is not inherent. It needs the context to be current on the calling thread.
 */
#include "engine/platform/WindowSurface.h"

#include <EGL/egl.h>

namespace engine {

bool KeepSurfacePixelsAcrossSwaps() {
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) {
    return false; // not an EGL context (GLX): nothing is promised
  }
  EGLint configId = 0;
  EGLint count = 0;
  EGLConfig config = nullptr;
  EGLint surfaceType = 0;
  if (eglQuerySurface(display, surface, EGL_CONFIG_ID, &configId) == EGL_TRUE) {
    // A config ID matches at most one config. If a lookup fails, surfaceType stays 0 and the pixel
    // buffer test below is false.
    const EGLint query[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    if (eglChooseConfig(display, query, &config, 1, &count) == EGL_TRUE && count == 1) {
      eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &surfaceType);
    }
  }
  if ((surfaceType & EGL_PBUFFER_BIT) != 0 && (surfaceType & EGL_WINDOW_BIT) == 0) {
    return true; // a pixel buffer: swapping it has no effect
  }
  if (eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) != EGL_TRUE) {
    return false;
  }
  EGLint behaviour = 0;
  // The setting is read back, so true means EGL itself reports preserved.
  return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE &&
         behaviour == EGL_BUFFER_PRESERVED;
}

} // namespace engine
