// WebHost: runs the game in a browser page (the WebAssembly build, scripts/web.sh).
//
// The page owns the loop: the browser calls a frame callback before each repaint, and each call is one
// Runtime::Frame at the real frame time, then the frame is drawn on the page's canvas (WebGL 2, which the
// renderer drives through its OpenGL ES 3.0 path). The canvas fills the page; its drawing buffer follows the
// device pixel ratio. Mouse and touch reach the game as the same pointer input as on the desktop: each finger
// is a pointer, and the mouse events a browser makes up after a touch are left out, so a tap counts once.
//
// The page's visibility is the game's focus and pause: hidden gives focus loss and pause in a frame run at
// once (the browser runs no more frame callbacks for a hidden page, and the game saves its store on focus
// loss), then the save folder is written to the browser's storage; shown gives resume and focus.
//
// ServeRun gives the run the browser's device services before the game starts: its vibrations (Haptics) are
// navigator.vibrate, and the files the page's download leaves out (OnDemandFiles: the Chinese, Japanese and
// Korean font) are fetched from beside the page into the resource folder when the game first asks.
//
// Progress lives in a folder backed by the browser's IndexedDB (Emscripten's IDBFS). MountSaveFolder loads it
// before anything opens the store; the host writes it back after each commit of the store (the autosave's,
// within a second of a change) and when the page is hidden. Storage that could not be read is never written.
// The run's thread only (the page has one).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Runtime.h"

namespace engine {

class WebHost {
public:
  explicit WebHost(Runtime& runtime);
  ~WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Opens the canvas and hands the frames to the browser; false (logged) when there is no canvas to draw on.
  // Returns at once: the page keeps the run going, and the host must outlive it.
  bool Start();

  // The browser's vibration and on-demand files for the run being made (see above); `dataFolder` is the
  // resource folder the page's data is packaged in.
  static void ServeRun(const std::string& dataFolder);

  // Mounts `folder` on the browser's persistent storage and reads what it holds; `ready` runs once it is
  // there (later, from the browser's event loop), with false when the storage could not be read (the folder
  // is then empty and in memory only: nothing the player had is written over).
  static void MountSaveFolder(const std::string& folder, std::function<void(bool)> ready);
  // Writes the save folder back to the browser's storage; returns at once. A write asked for while one is
  // running follows it.
  static void FlushSaveFolder();

  struct State;

private:
  Runtime& m_runtime;
  std::unique_ptr<State> m_state;
};

} // namespace engine
