// The UI drawing of a build without the UI toolkit: nothing to draw.
#include "engine/render/gl/GlUiCanvases.h"

namespace engine::gl {

void UiCanvases::Install(const FontLibrary& /*fonts*/) {}
void UiCanvases::Uninstall() {}
void UiCanvases::Draw(Api& /*api*/, UiPass& /*pass*/, const FontLibrary& /*fonts*/, glm::ivec2 /*framebufferSize*/,
                      const glm::mat4* /*worldViewProjection*/, RenderStats& /*stats*/) {
  m_drewAnything = false;
}

} // namespace engine::gl
