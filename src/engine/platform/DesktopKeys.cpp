/*
 * Maps one key press to a desktop action, with modifiers deciding whether the key counts.
 */
#include "engine/platform/DesktopKeys.h"

#include <SDL.h>

namespace engine {

DesktopAction DesktopKeyAction(int sdlKeycode, unsigned sdlModifiers, bool repeat) {
  if (repeat) {
    return DesktopAction::None;
  }
  // Caps Lock and Num Lock are in neither mask, so F11 still works while they are on.
  const bool alt = (sdlModifiers & KMOD_ALT) != 0;
  const bool others = (sdlModifiers & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) != 0;
  switch (sdlKeycode) {
  case SDLK_F11: return others || alt ? DesktopAction::None : DesktopAction::ToggleFullscreen;
  case SDLK_RETURN:
  case SDLK_KP_ENTER: return alt && !others ? DesktopAction::ToggleFullscreen : DesktopAction::None;
  case SDLK_ESCAPE: return others || alt ? DesktopAction::None : DesktopAction::Back;
  default: return DesktopAction::None;
  }
}

} // namespace engine
