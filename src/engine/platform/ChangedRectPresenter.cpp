/*
 * Load() stores the display, drawable and copy entry point only after every check has passed, so a
 * false return leaves the presenter as it was. Add() then gathers damage into m_pending, and
 * Present() copies it out and empties it.
 */
#include "engine/platform/ChangedRectPresenter.h"

#include <GL/glx.h>

#include <cstring>

namespace engine {

namespace {

// Matches whole names only: a hit must begin the list or follow a space, and end at a space or the
// terminator, so a longer name that contains this one does not count. A null list gives false.
bool HasExtension(const char* list, const char* name) {
  const size_t length = std::strlen(name);
  for (const char* at = list; at != nullptr && (at = std::strstr(at, name)) != nullptr; at += length) {
    const bool starts = at == list || at[-1] == ' ';
    if (starts && (at[length] == ' ' || at[length] == '\0')) {
      return true;
    }
  }
  return false;
}

} // namespace

bool ChangedRectPresenter::Load() {
  Display* display = glXGetCurrentDisplay();
  const GLXContext context = glXGetCurrentContext();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (display == nullptr || context == nullptr || drawable == 0) {
    return false; // not a GLX context
  }
  int screen = 0;
  glXQueryContext(display, context, GLX_SCREEN, &screen);
  if (!HasExtension(glXQueryExtensionsString(display, screen), "GLX_MESA_copy_sub_buffer")) {
    return false;
  }
  const auto copy = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA"));
  if (copy == nullptr) {
    return false;
  }
  m_copy = copy;
  m_display = display;
  m_drawable = drawable;
  m_pending.MarkAll();
  return true;
}

void ChangedRectPresenter::Add(const Damage& changed) {
  if (changed.All()) {
    m_pending.MarkAll();
    return;
  }
  // Rectangles belong to one screen size, so those gathered for another are dropped first.
  if (!m_pending.All() && m_pending.Screen() != changed.Screen()) {
    m_pending.Reset(changed.Screen());
  }
  for (const ScreenRect& rect : changed.Rects()) {
    m_pending.Add(rect);
  }
}

void ChangedRectPresenter::Present(glm::ivec2 framebufferSize) {
  if (m_copy == nullptr) {
    return;
  }
  const auto copy = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(m_copy);
  auto* display = static_cast<Display*>(m_display);
  if (m_pending.All()) {
    copy(display, m_drawable, 0, 0, framebufferSize.x, framebufferSize.y);
  } else {
    for (const ScreenRect& rect : m_pending.Rects()) {
      // x1 and y1 lie one past the rectangle: x0 = 10 and x1 = 30 copy 20 columns.
      copy(display, m_drawable, rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    }
  }
  m_pending.Reset(framebufferSize);
}

} // namespace engine
