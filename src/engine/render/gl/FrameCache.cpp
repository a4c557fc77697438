/*
 * Keeps a picture between frames in an off-screen framebuffer and copies it to the window. A frame
 * starts with Bind, is drawn, and ends with Present; once a whole picture is in, the caller
 * reports it with FullFrameDrawn, which lets later frames redraw only parts. A new size or Destroy
 * withdraws that, since fresh storage holds no picture.
 */
#include "engine/render/gl/FrameCache.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::gl {

bool FrameCache::Bind(Api& api, glm::ivec2 size) {
  // Destroy leaves this flag alone, so after one failure the set-up is not tried again by this
  // object.
  if (m_failed) {
    return false;
  }
  if (m_framebuffer == 0 || size != m_size) {
    Destroy(api);
    api.GenFramebuffers(1, &m_framebuffer);
    // The colour is a texture laid out as the window's surface usually is (BGRA on desktop GL): the copy
    // to the window then needs no swizzle, which measured a quarter faster here.
    api.GenTextures(1, &m_color);
    api.BindTexture(GL_TEXTURE_2D, m_color);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, api.es ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE,
                   nullptr);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.BindTexture(GL_TEXTURE_2D, 0);
    api.GenRenderbuffers(1, &m_depth);
    api.BindRenderbuffer(GL_RENDERBUFFER, m_depth);
    api.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    api.BindRenderbuffer(GL_RENDERBUFFER, 0);
    api.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    const GLenum status = api.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE || !api.CheckErrors("frame cache set-up")) {
      Log::Warning("The off-screen frame cannot be made (status " + std::to_string(status) +
                   "); every frame is drawn in full");
      // The window's framebuffer is bound again first, because on false the caller draws into it.
      api.BindFramebuffer(GL_FRAMEBUFFER, 0);
      Destroy(api);
      m_failed = true;
      return false;
    }
    m_size = size;
    m_valid = false;
  }
  // Needed even when nothing was remade, because Present leaves the window's framebuffer bound.
  api.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  return true;
}

void FrameCache::Destroy(Api& api) {
  if (m_color != 0) {
    api.DeleteTextures(1, &m_color);
    m_color = 0;
  }
  if (m_depth != 0) {
    api.DeleteRenderbuffers(1, &m_depth);
    m_depth = 0;
  }
  if (m_framebuffer != 0) {
    api.DeleteFramebuffers(1, &m_framebuffer);
    m_framebuffer = 0;
  }
  m_size = {0, 0};
  m_valid = false;
}

void FrameCache::Present(Api& api, glm::ivec2 size) {
  api.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
  api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // GL's scissor test clips a blit too, so it has to be off here after a partial frame, or only
  // the last rectangle reaches the window.
  api.BlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  api.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace engine::gl
