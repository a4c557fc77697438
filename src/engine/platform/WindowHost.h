// WindowHost: runs the game in an SDL window drawn by the GL renderer, at the real frame time.
//
//   engine::Runtime runtime(options);
//   ... set up the game (modules into the frame loop, the start scene) ...
//   return engine::WindowHost(runtime).Run();   // until the game quits; the exit code
//
// Contents: 1. The window  2. The GL context and the renderer  3. Pacing and presenting  4. Events and input
//           5. Start-up and screenshots  6. Without a display  7. Ownership and threads
//
// 1. The window
//   - Titled options.windowTitle, with the icon options.windowIcon (a PNG in the data folder); portrait
//     540x960 by default (options.width / height), resizable and high-DPI aware.
//   - It opens where the last run left it (place, size, maximised, full screen: window.ini beside the store,
//     WindowSettings.h) unless the command line gave a size or that place is on no display now, and writes
//     it back at quit.
//   - The framebuffer follows the window's drawable size; cameras and canvases follow the framebuffer.
//
// 2. The GL context and the renderer
//   - OpenGL 3.3 core, else OpenGL ES 3.0, through SDL's usual interface (GLX on X11, EGL elsewhere).
//   - Without a context (then in a plain window) or without a GL renderer, the game still runs with the null
//     renderer (nothing drawn, screenshots refused with a log line).
//   - The renderer keeps its shader programs in the user's cache folder (DefaultPaths::CacheDir, "shaders"),
//     so later runs need not build them.
//   - The renderer is told whether the window's surface keeps its pixels across swaps
//     (GlRenderer::SetFramebufferKept): partial frames then redraw in the window itself, otherwise in an
//     off-screen copy; the log says which.
//
// 3. Pacing and presenting
//   - Vertical sync and screen-saver inhibition follow DeviceInfo (the game's settings), re-applied when they
//     change.
//   - Where the swap does not wait for the display (no working vertical sync, as on the off-screen driver, or
//     a swap that returns at once although the interval was accepted, as on an X server in memory; the swaps
//     are measured), the loop paces itself by the clock to 60 frames per second (FramePacer.h). options.fps
//     (--fps) paces it to another rate whatever the swap does.
//   - There, on GLX, the host stops swapping and copies only what each frame changed to the window
//     (ChangedRectPresenter.h, said once in the log): a swap would send the whole picture to the X server
//     every frame.
//   - After the first swap the log says "First frame presented" once, and the sound device starts opening
//     then, on a thread of its own that each frame looks at (AudioDevice.h), so neither start-up nor the
//     frames after it wait for it; it closes with the window.
//
// 4. Events and input, every frame before the frame runs
//   - Window close and SDL_QUIT, and SIGINT / SIGTERM / SIGHUP (QuitSignals, installed after SDL_Init so
//     SDL's handler does not take them), end the game through its normal quit.
//   - Focus lost / gained and the app going to background / foreground become the scene's focus and pause
//     hooks (Runtime::PostAppEvent).
//   - Minimising the window is going to the background: the pause is delivered in one more frame, then no
//     frames run (game time stands still) until the window is restored, which resumes it; a quit still ends
//     the game while minimised.
//   - Keys (DesktopKeys.h): F11 and Alt+Enter toggle full screen on the desktop; Escape posts AppEvent::Back,
//     which the app answers.
//   - The left mouse button and touches become pointer events in reference pixels (540x960, origin top left),
//     posted to the Runtime (PostPointerEvent), which hands them to PointerInput at the start of the frame's
//     PlatformEvents phase, so the UI's event system sees them in the same frame.
//   - Mouse events SDL makes up from touches are ignored, so a tap is never counted twice.
//
// 5. Start-up and screenshots
//   - The host's constructor registers the renderer in the Render phase.
//   - Run() installs the Runtime's screenshotter, which draws the current state into the back buffer and
//     reads it back (so --screenshot at quit and the script's screenshot command write what the window
//     shows), and sets the render assets' root to the data folder when nobody has.
//
// 6. Without a display (CI, tools)
//   - SDL_VIDEODRIVER=offscreen renders through EGL into an invisible surface; screenshots work the same.
//   - When neither DISPLAY nor WAYLAND_DISPLAY is set and SDL_VIDEODRIVER is not given, the host picks the
//     off-screen driver itself (and says so in the log):
//       SDL_VIDEODRIVER=offscreen <app> --seconds 2 --screenshot shot.png
//       xvfb-run -a <app> --seconds 2 --screenshot shot.png          (with Xvfb)
//
// 7. Ownership and threads
//   - Owns the window, the GL context and the renderer, and destroys them in Run() before it returns.
//   - Main thread only; one host at a time.
#pragma once

#include <memory>

#include "engine/platform/Runtime.h"

namespace engine {

class WindowHost {
public:
  explicit WindowHost(Runtime& runtime);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the window, runs frames until the game quits, closes it; returns the process exit code
  // (0, or 1 when SDL or the window could not be started, which is logged).
  int Run();

  // Tells a start that failed before any window opened in a message box (a player who started the game from
  // a menu sees no terminal and no log): the title, and the line the log has. False when there is no
  // display to show it on (the log still has the line).
  static bool ShowStartFailure(const std::string& title, const std::string& message);

  struct State; // SDL and GL state, private to WindowHost.cpp

private:
  Runtime& m_runtime;
  std::shared_ptr<State> m_state; // shared with the frame-loop systems this host added
};

} // namespace engine
