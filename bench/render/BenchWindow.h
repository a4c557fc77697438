// BenchWindow: the window with a GL 3.3 core context (24-bit depth) that every renderer benchmark opens, as
// the game's window host asks for one, so their figures compare. Header only: the one-triangle program links
// nothing more than SDL for it.
#pragma once

#include <SDL.h>

#include <cstdio>

namespace bench {

struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr; // current; null when a step failed (said on stderr)
};

// Starts SDL's video, then a window of that size and its context. position: SDL_WINDOWPOS_CENTERED or a pixel.
inline GlWindow OpenGlWindow(const char* title, int width, int height, Uint32 flags, int position) {
  GlWindow gl;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) < 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return gl;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  gl.window = SDL_CreateWindow(title, position, position, width, height, SDL_WINDOW_OPENGL | flags);
  gl.context = gl.window != nullptr ? SDL_GL_CreateContext(gl.window) : nullptr;
  if (gl.context == nullptr) {
    std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
  }
  return gl;
}

} // namespace bench
