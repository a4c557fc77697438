#include "engine/platform/WebHost.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/platform/DefaultPaths.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/OnDemandFiles.h"
#include "engine/platform/SdlPointers.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace engine {

struct WebHost::State {
  Runtime* runtime = nullptr;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<Renderer> renderer;
  glm::ivec2 windowSize{540, 960};   // CSS pixels (mouse and touch coordinates)
  glm::ivec2 drawableSize{540, 960}; // the canvas's drawing buffer, device pixels
  std::vector<PointerEvent> pointer;
  TouchPointers touches; // touch fingers as pointers
  Uint32 lastTouch = 0;  // ticks of the last finger event: the mouse events after it are the browser's copies
  bool touched = false;
  bool mouseDown = false;
  bool presented = false;
  bool soundOpen = false;
  bool hidden = false;
  bool flushOwed = false; // the store changed since the folder was last written to the browser's storage
  double lastTime = 0;    // seconds, the browser's clock at the last frame
};

namespace {

// A browser copies a touch into mouse events right after it; those within this many milliseconds are dropped.
constexpr Uint32 kTouchMouseMs = 800;

void UpdateSizes(WebHost::State& s) {
  int w = 0, h = 0;
  SDL_GetWindowSize(s.window, &w, &h);
  s.windowSize = {std::max(w, 1), std::max(h, 1)};
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(s.window, &dw, &dh);
  s.drawableSize = {dw > 0 ? dw : s.windowSize.x, dh > 0 ? dh : s.windowSize.y};
  Camera::SetScreenSize(glm::vec2(s.drawableSize));
}

void AddPointer(WebHost::State& s, PointerEvent::Kind kind, glm::vec2 position, int id) {
  if (kind == PointerEvent::Kind::Move && !s.pointer.empty() && s.pointer.back().kind == PointerEvent::Kind::Move &&
      s.pointer.back().pointerId == id) {
    s.pointer.back().position = position;
    return;
  }
  s.pointer.push_back({kind, position, id});
}

bool IsTouchCopy(const WebHost::State& s, Uint32 which) {
  return which == SDL_TOUCH_MOUSEID || (s.touched && SDL_GetTicks() - s.lastTouch < kTouchMouseMs);
}

void OnMouse(WebHost::State& s, const SDL_Event& event) {
  if (event.type == SDL_MOUSEMOTION) {
    if (!IsTouchCopy(s, event.motion.which)) {
      AddPointer(s, PointerEvent::Kind::Move, MouseToReference(s.windowSize, event.motion.x, event.motion.y), 0);
    }
    return;
  }
  if (event.button.button != SDL_BUTTON_LEFT || IsTouchCopy(s, event.button.which)) {
    return;
  }
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  if (down || s.mouseDown) {
    s.mouseDown = down;
    AddPointer(s, down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
               MouseToReference(s.windowSize, event.button.x, event.button.y), 0);
  }
}

void OnFinger(WebHost::State& s, const SDL_TouchFingerEvent& finger) {
  s.touched = true;
  s.lastTouch = SDL_GetTicks();
  if (const std::optional<PointerEvent> pointer = s.touches.FromFinger(finger)) {
    AddPointer(s, pointer->kind, pointer->position, pointer->pointerId);
  }
}

void PumpEvents(WebHost::State& s) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
        UpdateSizes(s);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: OnMouse(s, event); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: OnFinger(s, event.tfinger); break;
    default: break;
    }
  }
  for (const PointerEvent& pointer : s.pointer) {
    // Browsers let a page make sound only from a touch or a click.
    if (pointer.kind == PointerEvent::Kind::Down && !s.soundOpen) {
      s.soundOpen = true;
      AudioDevice::Open();
    }
    s.runtime->PostPointerEvent(pointer);
  }
  s.pointer.clear();
}

// The store's commits reach the browser's storage right after they are made.
void FlushWhenCommitted(WebHost::State& s) {
  if (s.runtime->prefs().HasUnsavedChanges()) {
    s.flushOwed = true;
  } else if (s.flushOwed) {
    s.flushOwed = false;
    WebHost::FlushSaveFolder();
  }
}

void RunFrame(WebHost::State& s, float dt) {
  const bool running = s.runtime->Frame(dt);
  FlushWhenCommitted(s);
  if (!s.presented) {
    s.presented = true;
    Log::Info("First frame presented");
    EM_ASM(if (Module.onFirstFrame) Module.onFirstFrame(););
  }
  if (!running) {
    emscripten_cancel_main_loop();
    WebHost::FlushSaveFolder();
    Log::Info("The game has quit");
  }
}

void FrameCallback(void* state) {
  auto& s = *static_cast<WebHost::State*>(state);
  const double now = emscripten_get_now() / 1000.0;
  // A frame after a long gap (the tab was in the background) counts as one ordinary frame.
  const float dt = s.lastTime == 0 ? 1.0f / 60.0f : static_cast<float>(std::min(now - s.lastTime, 0.25));
  s.lastTime = now;
  PumpEvents(s);
  RunFrame(s, dt);
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* state) {
  auto& s = *static_cast<WebHost::State*>(state);
  const bool hidden = event->hidden != 0;
  if (hidden == s.hidden) {
    return EM_TRUE;
  }
  s.hidden = hidden;
  if (hidden) {
    // No frame callback runs for a hidden page: the pause is delivered, and the store saved, in a frame now.
    s.runtime->PostAppEvent(AppEvent::FocusLost);
    s.runtime->PostAppEvent(AppEvent::Pause);
    RunFrame(s, 0.0f);
    WebHost::FlushSaveFolder();
  } else {
    s.runtime->PostAppEvent(AppEvent::Resume);
    s.runtime->PostAppEvent(AppEvent::FocusGained);
    s.lastTime = 0;
  }
  return EM_TRUE;
}

// The renderer calls GL through pointers it loads by name. Emscripten's glClientWaitSync takes its 64-bit
// timeout as two 32-bit halves, so a call through a pointer of the GL type stops the page ("function
// signature mismatch"); this stand-in has the GL type and calls it directly. WebGL allows no wait longer
// than zero: the browser paces the frames itself.
GLenum WebClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 /*timeout*/) {
  return glClientWaitSync(sync, flags, 0);
}

void* LoadGlProc(const char* name) {
  if (std::string_view(name) == "glClientWaitSync") {
    return reinterpret_cast<void*>(&WebClientWaitSync);
  }
  return SDL_GL_GetProcAddress(name);
}

bool CreateCanvasContext(WebHost::State& s, const HostOptions& options) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const int width = EM_ASM_INT(return window.innerWidth;);
  const int height = EM_ASM_INT(return window.innerHeight;);
  s.window = SDL_CreateWindow(options.windowTitle.c_str(), 0, 0, width > 0 ? width : options.width,
                              height > 0 ? height : options.height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window == nullptr) {
    Log::Error(std::string("Opening the canvas failed: ") + SDL_GetError());
    return false;
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (s.context == nullptr) {
    Log::Error(std::string("This browser gives no WebGL 2 context: ") + SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  s.renderer = GlRenderer::Create(&LoadGlProc);
  if (!s.renderer) {
    Log::Error("The renderer could not start on this browser's WebGL 2");
    return false;
  }
  return true;
}

} // namespace

WebHost::WebHost(Runtime& runtime) : m_runtime(runtime), m_state(std::make_unique<State>()) {
  m_state->runtime = &runtime;
  State* s = m_state.get();
  m_runtime.AddSystem(FramePhase::Render, [s] {
    if (s->renderer) {
      s->renderer->Render(s->drawableSize);
    }
  });
}

WebHost::~WebHost() {
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  emscripten_cancel_main_loop();
}

bool WebHost::Start() {
  State& s = *m_state;
  const HostOptions& options = m_runtime.options();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) < 0) {
    Log::Error(std::string("SDL_Init failed: ") + SDL_GetError());
    return false;
  }
  if (!RenderAssets::HasRoot()) {
    RenderAssets::SetRoot(options.dataDir.empty() ? DefaultPaths::ResourcesDir() : options.dataDir);
  }
  if (!CreateCanvasContext(s, options)) {
    return false;
  }
  UpdateSizes(s);
  AudioDevice::OpenSoon(); // sounds asked for before the first touch wait for the device
  emscripten_set_visibilitychange_callback(&s, EM_FALSE, OnVisibility);
  emscripten_set_main_loop_arg(FrameCallback, &s, 0, EM_FALSE);
  return true;
}

void WebHost::ServeRun(const std::string& dataFolder) {
  // A phone's browser vibrates; one that cannot (a desktop's) has no navigator.vibrate.
  Haptics::SetVibrator([](int milliseconds) {
    EM_ASM(
        {
          if (navigator.vibrate)
            navigator.vibrate($0);
        },
        milliseconds);
  });
  // A file left out of the download lies beside the page under its resource path; it is fetched once, and
  // every later ask for it waits for the same fetch.
  OnDemandFiles::SetFetcher([dataFolder](const std::string& relativePath, std::function<void(bool)> done) {
    auto* callback = new std::function<void(bool)>(std::move(done)); // given back once, by the answer
    EM_ASM(
        {
          const file = UTF8ToString($0);
          const target = UTF8ToString($1) + '/' + file;
          const done = $2;
          Module.onDemandFiles = Module.onDemandFiles || {};
          if (!Module.onDemandFiles[file]) {
            Module.onDemandFiles[file] = FS.analyzePath(target).exists
                                             ? Promise.resolve(true)
                                             : fetch(file)
                                                   .then(function(response) {
                                                     if (!response.ok)
                                                       throw new Error('HTTP ' + response.status);
                                                     return response.arrayBuffer();
                                                   })
                                                   .then(function(bytes) {
                                                     FS.mkdirTree(target.substring(0, target.lastIndexOf('/')));
                                                     FS.writeFile(target, new Uint8Array(bytes));
                                                     return true;
                                                   })
                                                   .catch(function(error) {
                                                     console.error('The game could not fetch ' + file + ': ' + error);
                                                     delete Module.onDemandFiles[file]; // a later ask tries again
                                                     return false;
                                                   });
          }
          Module.onDemandFiles[file].then(function(ok) { _millstone_answer(done, ok ? 1 : 0); });
        },
        relativePath.c_str(), dataFolder.c_str(), callback);
  });
}

void WebHost::MountSaveFolder(const std::string& folder, std::function<void(bool)> ready) {
  // The callback is handed to the page as a pointer it gives back once, from the sync's answer.
  auto* callback = new std::function<void(bool)>(std::move(ready));
  EM_ASM(
      {
        const folder = UTF8ToString($0);
        const done = $1;
        try {
          FS.mkdirTree(folder);
          FS.mount(IDBFS, {}, folder);
        } catch (error) {
          console.error('The save folder could not be mounted: ' + error);
          Module.saveUnreadable = true;
          _millstone_answer(done, 0);
          return;
        }
        FS.syncfs(
            true, function(error) {
              if (error) {
                // Writing back what was not read would replace the player's progress with nothing.
                console.error('The saved progress could not be read from the browser: ' + error);
                Module.saveUnreadable = true;
              }
              _millstone_answer(done, error ? 0 : 1);
            });
      },
      folder.c_str(), callback);
}

void WebHost::FlushSaveFolder() {
  EM_ASM({
    if (Module.saveUnreadable) {
      return;
    }
    // saveFlushAsked counts the writes asked for, saveFlushed the last of them that reached the storage.
    Module.saveFlushAsked = (Module.saveFlushAsked || 0) + 1;
    if (Module.saveFlushing) {
      return; // the running write's end starts one more
    }
    Module.saveFlushing = true;
    const flush = function() {
      const serving = Module.saveFlushAsked;
      FS.syncfs(
          false, function(error) {
            if (error) {
              console.error('The progress could not be written to the browser: ' + error);
            } else {
              Module.saveFlushed = serving;
            }
            if (Module.saveFlushAsked > serving) {
              flush();
              return;
            }
            Module.saveFlushing = false;
          });
    };
    flush();
  });
}

} // namespace engine

// The page's answer to a request of the host (a mounted save folder, a fetched file): runs the callback the
// request handed over, once, and frees it.
extern "C" EMSCRIPTEN_KEEPALIVE void millstone_answer(void* callback, int ok) {
  std::unique_ptr<std::function<void(bool)>> ready(static_cast<std::function<void(bool)>*>(callback));
  (*ready)(ok != 0);
}
