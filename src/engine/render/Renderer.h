// Renderer: what a host draws each frame with — the GL renderer in the window host, the null renderer
// where there is no GPU (headless runs, or a window whose GL context could not be made).
//
// Call order, once per frame in the Render phase: Render(framebufferSize) draws every enabled camera's
// view (in camera depth order), then world-space canvases, then screen-space UI, into the framebuffer
// that is current; the host presents it. ReadPixels reads back what the last Render left in that
// framebuffer (the screenshotter calls Render and ReadPixels before the frame is presented).
// A renderer owns every GPU object it creates and frees them when it is destroyed, which must happen
// while its GL context is still current.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

struct RenderStats {
  int drawCalls = 0;
  int instances = 0; // meshes drawn, counting every instance
  int uploads = 0;   // buffer and texture uploads this frame
  int uiQuads = 0;
  int glyphs = 0;
  long long redrawnPixels = 0; // the damaged part of the screen (all of it in a full frame)
};

class Renderer {
public:
  virtual ~Renderer() = default;

  // Draws the frame into the current framebuffer of the given size in pixels.
  virtual void Render(glm::ivec2 framebufferSize) = 0;
  // RGBA pixels of the framebuffer, top row first; false (logged) when they cannot be read.
  virtual bool ReadPixels(glm::ivec2 size, std::vector<std::uint8_t>& rgba) = 0;
  [[nodiscard]] virtual std::string_view Name() const = 0;
  [[nodiscard]] virtual const RenderStats& LastStats() const = 0;
};

// Draws nothing; ReadPixels fails with a log line saying why.
class NullRenderer final : public Renderer {
public:
  void Render(glm::ivec2 framebufferSize) override;
  bool ReadPixels(glm::ivec2 size, std::vector<std::uint8_t>& rgba) override;
  [[nodiscard]] std::string_view Name() const override { return "null"; }
  [[nodiscard]] const RenderStats& LastStats() const override { return m_stats; }

private:
  RenderStats m_stats;
};

} // namespace engine
