/*
 * Does nothing for a frame, and answers a pixel read by emptying the caller's buffer, logging an
 * error and returning false.
 */
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

void NullRenderer::Render(glm::ivec2 /*framebufferSize*/) {}

bool NullRenderer::ReadPixels(glm::ivec2 /*size*/, std::vector<std::uint8_t>& rgba) {
  rgba.clear();
  Log::Error("Cannot read pixels: the null renderer draws nothing (no GL context could be made)");
  return false;
}

} // namespace engine
