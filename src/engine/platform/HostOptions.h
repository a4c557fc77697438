// HostOptions: how a run of the game is set up, filled from the command line (see src/app/main.cpp).
// Both hosts read the same options; each ignores what does not apply to it. The engine does not know
// the product it runs: the app gives the window title and the names the per-user data folder is kept
// under; the defaults here are placeholders for tests and tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/services/TestAdNetwork.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

struct HostOptions {
  bool headless = false;
  bool realtime = false;               // headless only: pace frames to the clock
  std::optional<double> seconds;       // stop after this much game time, through the normal quit
  float fixedDeltaTime = 1.0f / 60.0f; // headless frame time, seconds, > 0
  std::uint32_t seed = 1;
  std::string savePath;        // empty: the per-user data folder
  std::string dataDir;         // empty: the resources folder next to the executable
  std::string overlayDir;      // empty: none; else files read before dataDir's (OverlayFileSystem.h)
  std::optional<int> language; // device language code; unset: from the system locale
  std::string scriptPath;
  std::string screenshotPath; // a PNG of the last frame, written at quit
  std::string logPath;
  std::string analyticsPath; // empty: analytics.jsonl beside the store
  TestAdSettings ads;        // the local test ad network (--ads)
  std::optional<double> fps; // window host: frames per second, paced by the clock (1..1000); unset: the
                             // display's rate (60 where the swap does not wait for it, FramePacer.h)
  bool frameStats = false;   // window host: at quit, log what the frames redrew and how much really changed
                             // (FrameStatistics.h; every frame is read back: slower)
  int width = 540;           // window size in pixels
  int height = 960;
  ScreenInsets safeArea;      // window host: pixels along each edge the HUD keeps clear (a notch, a gesture bar)
  double autosaveSeconds = 1; // changed preferences reach the disk within this much real time; <= 0: only
                              // at focus loss and quit
  std::string startScene = "Start";
  // A run that must play again exactly (a recording, the balance simulator): every frame lasts
  // fixedDeltaTime in the window host too, and the date clock starts at clockStart (UTC seconds since the
  // epoch) and moves on with the script clock, whole seconds, instead of following the machine's.
  bool fixedFrames = false;
  std::optional<std::int64_t> clockStart;
  std::optional<int> clockOffsetMinutes; // local time = UTC + this; unset: the machine's time zone

  std::string windowTitle = "Game"; // the window host's title bar
  std::string windowIcon;           // the window host's icon: a PNG in the data folder; empty: none
  bool windowSizeGiven = false;     // width / height came from the command line: they win over the
                                    // size remembered from the last run (WindowSettings.h)
  // The store's default place (no savePath): <user data folder>/<organization>/<application>/prefs.db,
  // as SDL_GetPrefPath makes it; fallbackSaveFile (in the working folder) when there is no such folder.
  std::string organization = "Engine";
  std::string application = "Game";
  std::string fallbackSaveFile = "prefs.db";
};

} // namespace engine
