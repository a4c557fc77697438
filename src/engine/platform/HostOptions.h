// HostOptions: how a run of the game is set up, filled from the command line (see src/app/main.cpp).
// Both hosts read the same options; each ignores what does not apply to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct HostOptions {
  bool headless = false;
  bool realtime = false;               // headless only: pace frames to the clock
  std::optional<double> seconds;       // stop after this much game time, through the normal quit
  float fixedDeltaTime = 1.0f / 60.0f; // headless frame time, seconds, > 0
  std::uint32_t seed = 1;
  std::string savePath;        // empty: the per-user data folder
  std::string dataDir;         // empty: the resources folder next to the executable
  std::optional<int> language; // device language code; unset: from the system locale
  std::string scriptPath;
  std::string screenshotPath; // a PNG of the last frame, written at quit
  std::string logPath;
  std::string analyticsPath;
  int width = 540; // window size in pixels
  int height = 960;
  double autosaveSeconds = 30; // save changed preferences this often (real time); <= 0: never
  std::string startScene = "Start";
};

} // namespace engine
