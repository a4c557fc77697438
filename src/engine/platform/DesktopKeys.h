// DesktopKeys: what the window host does with the keys a desktop player expects to work.
//   F11, Alt+Enter      toggle full screen
//   Escape              "back": AppEvent::Back, which the app answers (the game closes its top dialog)
// Held keys repeat in SDL; a repeat does nothing, so holding Escape closes one dialog, not all of them.
// The key and modifier values are SDL's (SDL_Keycode, SDL_Keymod), passed as plain numbers so this header
// does not show SDL.
#pragma once

namespace engine {

enum class DesktopAction { None, ToggleFullscreen, Back };

DesktopAction DesktopKeyAction(int sdlKeycode, unsigned sdlModifiers, bool repeat);

} // namespace engine
