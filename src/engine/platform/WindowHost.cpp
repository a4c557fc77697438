#include "engine/platform/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/platform/ChangedRectPresenter.h"
#include "engine/platform/DefaultPaths.h"
#include "engine/platform/DesktopKeys.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/SdlPointers.h"
#include "engine/platform/WindowSettings.h"
#include "engine/platform/WindowSurface.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameStatistics.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace engine {

struct WindowHost::State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<Renderer> renderer;
  GlRenderer* gl = nullptr; // the renderer, when it is the GL one
  // Once the swap is known not to wait for a display, frames go out as their changed rectangles
  // (ChangedRectPresenter.h); tried once.
  ChangedRectPresenter changedRects;
  bool changedRectsTried = false;
  bool alive = false; // false once Run() has torn the window down: the systems then do nothing

  glm::ivec2 windowSize{540, 960};   // points (mouse coordinates)
  glm::ivec2 drawableSize{540, 960}; // pixels (framebuffer)

  TouchPointers touches; // touch fingers as pointers
  bool mouseDown = false;

  int appliedVSync = -1;
  int appliedNeverSleeps = -1;
  FramePacer pacer;               // waits where the swap does not pace the loop (FramePacer.h)
  bool loggedClockPacing = false; // said once that measured swaps led to pacing by the clock
  bool swapMeasured = false;      // the swap could wait for the display: the pacer decides from its times

  std::vector<std::uint8_t> pixels;            // screenshot read-back, kept to avoid re-allocating
  std::unique_ptr<FrameStatistics> frameStats; // --frame-stats: what the frames redrew
  bool presented = false;                      // the first frame has been swapped to the screen

  WindowPlacement placement; // where the window is when neither maximised nor full screen
  bool minimized = false;
  bool pauseDelivered = false; // a frame has run since the window was minimised (it delivered the pause)
  bool quitPosted = false;
};

namespace {

bool SdlFailed(const char* what) {
  Log::Error(std::string(what) + " failed: " + SDL_GetError());
  return false;
}

// Nothing to show on: pick the off-screen driver unless the user chose a driver.
void ChooseVideoDriver() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool noDisplay = (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0');
  if ((driver == nullptr || *driver == '\0') && noDisplay) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    Log::Info("No display is set (DISPLAY, WAYLAND_DISPLAY): rendering off-screen (SDL_VIDEODRIVER=offscreen)");
  }
}

struct ContextKind {
  int profile;
  int major;
  int minor;
  const char* name;
};

// The last run's place, when it is still on one of the displays (a monitor may have gone since).
bool OnSomeDisplay(const WindowPlacement& p) {
  constexpr int kVisible = 64; // pixels of the window that must show on a display
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && p.x + kVisible <= bounds.x + bounds.w &&
        p.x + p.width - kVisible >= bounds.x && p.y >= bounds.y && p.y + kVisible <= bounds.y + bounds.h) {
      return true;
    }
  }
  return false;
}

// The window's first place and size: the last run's (window.ini beside the store) unless the command line
// gave a size; a bad file is logged and the window opens as on a first run.
void ChoosePlacement(WindowHost::State& s, const HostOptions& options, const std::string& settingsPath, int& x,
                     int& y) {
  s.placement.width = options.width;
  s.placement.height = options.height;
  x = SDL_WINDOWPOS_CENTERED;
  y = SDL_WINDOWPOS_CENTERED;
  std::error_code missing;
  if (options.windowSizeGiven || !std::filesystem::exists(settingsPath, missing)) {
    return;
  }
  std::string error;
  const std::optional<WindowPlacement> remembered = WindowSettings::Read(settingsPath, &error);
  if (!remembered) {
    Log::Warning("The window settings are not used (" + error + "); the window opens at its first size");
    return;
  }
  s.placement = *remembered;
  if (OnSomeDisplay(s.placement)) {
    x = s.placement.x;
    y = s.placement.y;
  }
}

void SetIcon(SDL_Window* window, const std::string& icon) {
  if (icon.empty()) {
    return;
  }
  std::string error;
  std::optional<ImageData> image = ImageData::LoadResource(icon, &error);
  if (!image) {
    Log::Warning("No window icon: " + error);
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image->pixels.data(), image->width, image->height, 32,
                                                            image->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    SdlFailed("Making the window icon");
    return;
  }
  SDL_SetWindowIcon(window, surface); // SDL copies the pixels
  SDL_FreeSurface(surface);
}

bool IsWindowed(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0;
}

void ToggleFullscreen(SDL_Window* window) {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) < 0) {
    SdlFailed(full ? "Leaving full screen" : "Going full screen");
  }
}

// At quit: the window's place for the next run, beside the store.
void RememberPlacement(WindowHost::State& s, const std::string& settingsPath) {
  const Uint32 flags = SDL_GetWindowFlags(s.window);
  if (IsWindowed(s.window)) {
    SDL_GetWindowPosition(s.window, &s.placement.x, &s.placement.y);
    SDL_GetWindowSize(s.window, &s.placement.width, &s.placement.height);
  }
  s.placement.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  s.placement.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
  s.placement.width = std::clamp(s.placement.width, 64, 8192);
  s.placement.height = std::clamp(s.placement.height, 64, 8192);
  std::string error;
  if (!WindowSettings::Write(settingsPath, s.placement, &error)) {
    Log::Warning("The window's place is not remembered: " + error);
  }
}

bool CreateWindowAndContext(WindowHost::State& s, const char* title, int x, int y, int width, int height) {
  const ContextKind kinds[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
                               {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"}};
  for (const ContextKind& kind : kinds) {
    SDL_GL_ResetAttributes();
    if (SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile) < 0 ||
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major) < 0 ||
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor) < 0 ||
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) < 0 || SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24) < 0 ||
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8) < 0 || SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8) < 0 ||
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8) < 0) {
      SdlFailed("SDL_GL_SetAttribute");
      continue;
    }
    s.window = SDL_CreateWindow(title, x, y, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (s.window == nullptr) {
      SdlFailed((std::string("Creating the window for ") + kind.name).c_str());
      continue;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (s.context != nullptr) {
      if (SDL_GL_MakeCurrent(s.window, s.context) < 0) {
        SdlFailed("SDL_GL_MakeCurrent");
      }
      return true;
    }
    SdlFailed((std::string("Creating an ") + kind.name + " context").c_str());
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
  }
  // No GL at all: a plain window keeps the game playable in the sense of running (nothing is drawn).
  s.window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window == nullptr) {
    return SdlFailed("Creating a window without GL");
  }
  return true;
}

void RenderFrame(WindowHost::State& s) {
  s.renderer->Render(s.drawableSize);
  if (s.changedRects.Loaded()) {
    s.changedRects.Add(s.gl->LastDamage());
  }
  if (s.frameStats && s.gl != nullptr) {
    s.frameStats->AddFrame(s.gl->LastStats(), s.gl->LastDamage(), s.drawableSize);
    if (s.gl->ReadPixels(s.drawableSize, s.pixels)) {
      s.frameStats->AddPixels(s.pixels, s.drawableSize);
    }
  }
}

// Swaps, measuring the swap for the pacer; once the loop is paced by the clock because the swap does not
// wait for a display, copies only what changed to the window from then on, where GLX can.
void Present(WindowHost::State& s, double frequency) {
  if (s.changedRects.Loaded()) {
    s.changedRects.Present(s.drawableSize);
    return;
  }
  const Uint64 swapStart = SDL_GetPerformanceCounter();
  SDL_GL_SwapWindow(s.window);
  s.pacer.OnSwap(static_cast<double>(SDL_GetPerformanceCounter() - swapStart) / frequency);
  if (!s.changedRectsTried && s.gl != nullptr && s.pacer.PacesByClock() && s.pacer.SwapReturnsAtOnce()) {
    s.changedRectsTried = true;
    if (s.changedRects.Load()) {
      s.gl->SetFramebufferKept(true); // the back buffer is not swapped any more: it keeps the last frame
      Log::Info("The swap does not wait for the display: frames now copy only what changed to the window");
    }
  }
}

void UpdateSizes(WindowHost::State& s) {
  int w = 0, h = 0;
  SDL_GetWindowSize(s.window, &w, &h);
  s.windowSize = {std::max(w, 1), std::max(h, 1)};
  int dw = 0, dh = 0;
  if (s.context != nullptr) {
    SDL_GL_GetDrawableSize(s.window, &dw, &dh);
  }
  s.drawableSize = {dw > 0 ? dw : s.windowSize.x, dh > 0 ? dh : s.windowSize.y};
  Camera::SetScreenSize(glm::vec2(s.drawableSize));
}

void ApplyDeviceSettings(WindowHost::State& s) {
  const int vsync = DeviceInfo::VSyncCount() > 0 ? 1 : 0;
  if (s.context != nullptr && vsync != s.appliedVSync) {
    s.appliedVSync = vsync;
    // The off-screen driver accepts a swap interval but has no display to wait for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver != nullptr && std::string_view(driver) == "offscreen";
    if (SDL_GL_SetSwapInterval(vsync) < 0 || offscreen) {
      if (vsync != 0) {
        Log::Info(std::string("Vertical sync is not available here (") +
                  (offscreen ? "off-screen driver" : SDL_GetError()) + "); frames are paced to " +
                  std::to_string(std::lround(1.0 / s.pacer.Interval())) + " per second");
      }
      s.pacer.Configure(vsync != 0, false);
      s.swapMeasured = false;
    } else {
      s.pacer.Configure(vsync != 0, true); // the swaps are measured: one that does not wait is paced by the clock
      s.swapMeasured = true;
    }
  }
  const int neverSleeps = DeviceInfo::ScreenNeverSleeps() ? 1 : 0;
  if (neverSleeps != s.appliedNeverSleeps) {
    s.appliedNeverSleeps = neverSleeps;
    if (neverSleeps != 0) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  }
}

void AddPointer(WindowHost::State& /*s*/, PointerEvent::Kind kind, glm::vec2 position, int id) {
  PointerInput::PushFromHost({kind, position, id}); // straight into the next frame's buffer
}

void PostQuit(WindowHost::State& s, Runtime& runtime) {
  s.quitPosted = true;
  runtime.PostAppEvent(AppEvent::Quit);
}

// Focus, close, size, place and minimising of the window.
void OnWindowEvent(WindowHost::State& s, Runtime& runtime, const SDL_WindowEvent& window) {
  switch (window.event) {
  case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.PostAppEvent(AppEvent::FocusGained); break;
  case SDL_WINDOWEVENT_FOCUS_LOST: runtime.PostAppEvent(AppEvent::FocusLost); break;
  case SDL_WINDOWEVENT_CLOSE: PostQuit(s, runtime); break;
  case SDL_WINDOWEVENT_SIZE_CHANGED:
  case SDL_WINDOWEVENT_RESIZED:
    UpdateSizes(s);
    if (IsWindowed(s.window)) {
      s.placement.width = s.windowSize.x;
      s.placement.height = s.windowSize.y;
    }
    break;
  case SDL_WINDOWEVENT_EXPOSED: s.changedRects.ShowAll(); break; // the window lost what it showed
  case SDL_WINDOWEVENT_MOVED:
    if (IsWindowed(s.window)) {
      s.placement.x = window.data1;
      s.placement.y = window.data2;
    }
    break;
  // Minimised is the desktop's "in the background": the game pauses as on a phone, and no frames
  // run until the window comes back.
  case SDL_WINDOWEVENT_MINIMIZED:
    if (!s.minimized) {
      s.minimized = true;
      s.pauseDelivered = false;
      runtime.PostAppEvent(AppEvent::Pause);
    }
    break;
  case SDL_WINDOWEVENT_RESTORED:
  case SDL_WINDOWEVENT_MAXIMIZED:
  case SDL_WINDOWEVENT_SHOWN:
    if (s.minimized) {
      s.minimized = false;
      runtime.PostAppEvent(AppEvent::Resume);
    }
    break;
  default: break;
  }
}

void OnKeyDown(WindowHost::State& s, Runtime& runtime, const SDL_KeyboardEvent& key) {
  switch (DesktopKeyAction(key.keysym.sym, key.keysym.mod, key.repeat != 0)) {
  case DesktopAction::ToggleFullscreen: ToggleFullscreen(s.window); break;
  case DesktopAction::Back: runtime.PostAppEvent(AppEvent::Back); break;
  case DesktopAction::None: break;
  }
}

// The left button and the mouse's moves as pointer 0; the mouse events SDL makes up from touches are left
// out, so a tap is never counted twice.
void OnMouseEvent(WindowHost::State& s, const SDL_Event& event) {
  switch (event.type) {
  case SDL_MOUSEBUTTONDOWN:
    if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
      s.mouseDown = true;
      AddPointer(s, PointerEvent::Kind::Down, MouseToReference(s.windowSize, event.button.x, event.button.y), 0);
    }
    break;
  case SDL_MOUSEBUTTONUP:
    if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && s.mouseDown) {
      s.mouseDown = false;
      AddPointer(s, PointerEvent::Kind::Up, MouseToReference(s.windowSize, event.button.x, event.button.y), 0);
    }
    break;
  case SDL_MOUSEMOTION:
    if (event.motion.which != SDL_TOUCH_MOUSEID) {
      AddPointer(s, PointerEvent::Kind::Move, MouseToReference(s.windowSize, event.motion.x, event.motion.y), 0);
    }
    break;
  default: break;
  }
}

// A touch's finger as a pointer of its own, from its press to its release.
void OnFingerEvent(WindowHost::State& s, const SDL_TouchFingerEvent& finger) {
  if (const std::optional<PointerEvent> pointer = s.touches.FromFinger(finger)) {
    AddPointer(s, pointer->kind, pointer->position, pointer->pointerId);
  }
}

// Every event SDL has, each to its handler; the pointer events go to the next frame's buffer.
void PumpEvents(WindowHost::State& s, Runtime& runtime) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: PostQuit(s, runtime); break;
    case SDL_APP_WILLENTERBACKGROUND: runtime.PostAppEvent(AppEvent::Pause); break;
    case SDL_APP_DIDENTERFOREGROUND: runtime.PostAppEvent(AppEvent::Resume); break;
    case SDL_APP_LOWMEMORY: Log::Warning("The system is low on memory"); break;
    case SDL_WINDOWEVENT: OnWindowEvent(s, runtime, event.window); break;
    case SDL_KEYDOWN: OnKeyDown(s, runtime, event.key); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: OnMouseEvent(s, event); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: OnFingerEvent(s, event.tfinger); break;
    default: break;
    }
  }
}

// SDL's video and events, with our own quit signals (SDL's handler would turn SIGINT/SIGTERM into SDL_QUIT
// only when the signal was at its default, and ignores SIGHUP), and the render assets' root when nobody set
// one; false (logged) when SDL cannot start.
bool StartSdl(const HostOptions& options) {
  ChooseVideoDriver();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) < 0) {
    return SdlFailed("SDL_Init");
  }
  QuitSignals::Install();
  Canvas::SetSafeArea(options.safeArea);
  if (!RenderAssets::HasRoot()) {
    RenderAssets::SetRoot(options.dataDir.empty() ? DefaultPaths::ResourcesDir() : options.dataDir);
  }
  return true;
}

// The GL renderer on the window's context, or the null renderer without either.
void CreateRenderer(WindowHost::State& s, const HostOptions& options) {
  if (s.context != nullptr) {
    auto renderer = GlRenderer::Create(reinterpret_cast<GlRenderer::ProcLoader>(SDL_GL_GetProcAddress),
                                       DefaultPaths::CacheDir(options.organization, options.application, "shaders"));
    s.gl = renderer.get();
    if (renderer) {
      const bool kept = KeepSurfacePixelsAcrossSwaps();
      renderer->SetFramebufferKept(kept);
      Log::Info(kept ? "Frames redraw what changed in the window itself (its surface keeps its pixels)"
                     : "Frames redraw what changed in an off-screen copy (the window's surface may lose its pixels)");
    }
    s.renderer = std::move(renderer);
  }
  if (!s.renderer) {
    Log::Warning("Running without a renderer: nothing will be drawn and screenshots are refused");
    s.renderer = std::make_unique<NullRenderer>();
  }
}

// The window at its first place, its icon and state, its context and renderer; false when there is no window.
bool OpenWindow(WindowHost::State& s, const HostOptions& options, const std::string& settingsPath) {
  int x = 0, y = 0;
  ChoosePlacement(s, options, settingsPath, x, y);
  if (!CreateWindowAndContext(s, options.windowTitle.c_str(), x, y, s.placement.width, s.placement.height)) {
    return false;
  }
  SetIcon(s.window, options.windowIcon);
  if (s.placement.maximized) {
    SDL_MaximizeWindow(s.window);
  }
  if (s.placement.fullscreen) {
    ToggleFullscreen(s.window);
  }
  CreateRenderer(s, options);
  if (options.frameStats) {
    s.frameStats = std::make_unique<FrameStatistics>();
  }
  UpdateSizes(s);
  s.alive = true;
  return true;
}

// The runtime's screenshots: the current state drawn into the back buffer and read back, while the window
// lives.
void InstallScreenshotter(const std::shared_ptr<WindowHost::State>& state, Runtime& runtime) {
  std::weak_ptr<WindowHost::State> weak = state;
  runtime.SetScreenshotter([weak](const std::string& path) {
    auto s = weak.lock();
    if (!s || !s->alive || !s->renderer) {
      Log::Error("Cannot take the screenshot " + path + ": the window is closed");
      return false;
    }
    RenderFrame(*s);
    if (!s->renderer->ReadPixels(s->drawableSize, s->pixels)) {
      return false;
    }
    return ImageData::WritePng(path, s->drawableSize.x, s->drawableSize.y, s->pixels.data(), false);
  });
}

// Minimised: once a frame has delivered the pause, waits a little for the window (or a quit) without a
// frame, so neither game time nor the frame time moves on while it is away; true when it waited.
bool WaitWhileMinimised(WindowHost::State& s) {
  if (s.minimized && s.pauseDelivered && !s.quitPosted && !QuitSignals::Received()) {
    SDL_WaitEventTimeout(nullptr, 100);
    return true;
  }
  s.pauseDelivered = s.minimized;
  return false;
}

// The frame to the screen; after the first one, the log line start-up benchmarks read and the sound device.
void PresentFrame(WindowHost::State& s, double frequency) {
  if (s.context == nullptr) {
    return;
  }
  Present(s, frequency);
  if (!s.presented) {
    s.presented = true;
    Log::Info("First frame presented"); // start-up benchmarks read the clock here
    // Sound opens now, off the way to the first frame and on a thread of its own, so the next frames do not
    // wait for it either (sounds asked for before play once it is open).
    AudioDevice::OpenInBackground();
  }
}

// Waits where the pacer says the frame ended too soon; returns the counter at the frame's end.
Uint64 PaceFrame(WindowHost::State& s, const HostOptions& options, double frequency) {
  Uint64 now = SDL_GetPerformanceCounter();
  const double wait = s.pacer.WaitAfterFrame(static_cast<double>(now) / frequency);
  if (!s.loggedClockPacing && s.swapMeasured && !options.fps && s.pacer.PacesByClock()) {
    s.loggedClockPacing = true;
    Log::Info("The swap does not wait for the display here; frames are paced to " +
              std::to_string(std::lround(1.0 / s.pacer.Interval())) + " per second");
  }
  if (wait > 0) {
    SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    now = SDL_GetPerformanceCounter();
  }
  return now;
}

// Frames at the real frame time until the game quits: events, the frame, the swap, the pacing.
void RunFrames(WindowHost::State& s, Runtime& runtime) {
  const HostOptions& options = runtime.options();
  AudioDevice::OpenSoon(); // opened after the first frame; sounds asked for until then wait for it
  if (options.fps) {
    s.pacer = FramePacer(*options.fps, true);
  }
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  float dt = 1.0f / 60.0f;
  bool running = true;
  while (running) {
    PumpEvents(s, runtime);
    if (WaitWhileMinimised(s)) {
      last = SDL_GetPerformanceCounter();
      continue;
    }
    ApplyDeviceSettings(s);
    running = runtime.Frame(dt);
    PresentFrame(s, frequency);
    AudioDevice::FinishOpening();
    const Uint64 now = PaceFrame(s, options, frequency);
    dt = static_cast<float>(static_cast<double>(now - last) / frequency);
    last = now;
  }
}

// The window's place remembered, then the sound, the renderer, the context and the window gone, in that
// order, while the context is current.
void CloseWindow(WindowHost::State& s, Runtime& runtime, const std::string& settingsPath) {
  if (s.frameStats) {
    Log::Info(s.frameStats->Summary());
  }
  AudioDevice::Close();
  RememberPlacement(s, settingsPath);
  runtime.SetScreenshotter(nullptr);
  s.alive = false;
  s.renderer.reset();
  if (s.context != nullptr) {
    SDL_GL_DeleteContext(s.context);
    s.context = nullptr;
  }
  SDL_DestroyWindow(s.window);
  s.window = nullptr;
  SDL_Quit();
}

} // namespace

WindowHost::WindowHost(Runtime& runtime) : m_runtime(runtime), m_state(std::make_shared<State>()) {
  std::weak_ptr<State> weak = m_state;
  m_runtime.AddSystem(FramePhase::Render, [weak] {
    auto s = weak.lock();
    if (s && s->alive && s->renderer) {
      RenderFrame(*s);
    }
  });
}

WindowHost::~WindowHost() = default;

int WindowHost::Run() {
  State& s = *m_state;
  // 1. SDL, with our own quit signals.
  if (!StartSdl(m_runtime.options())) {
    return 1;
  }
  // 2. Window (at the last run's place), context, renderer, and the screenshotter that reads it back.
  const std::string settingsPath = WindowSettings::PathBeside(m_runtime.prefs().Path());
  if (!OpenWindow(s, m_runtime.options(), settingsPath)) {
    SDL_Quit();
    return 1;
  }
  InstallScreenshotter(m_state, m_runtime);
  // 3. Frames at the real frame time until the game quits.
  RunFrames(s, m_runtime);
  // 4. Remember the window's place; tear down while the context is current.
  CloseWindow(s, m_runtime, settingsPath);
  return m_runtime.ExitStatus();
}

bool WindowHost::ShowStartFailure(const std::string& title, const std::string& message) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) != 0) {
    Log::Debug(std::string("No message box for the failed start: ") + SDL_GetError());
    return false;
  }
  return true;
}

} // namespace engine
