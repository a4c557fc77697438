// Social: the social SDK the game reports custom app events to (advert counters). On this desktop build it
// is a stand-in: Init is answered at the start of the next frame (Tick, called by the runtime), on the run's
// thread as that SDK answers; after it IsInitialized is true; ActivateApp is logged; each app event becomes
// an analytics line of kind "social" (Analytics.h). Until a run's Tick answers, nothing is initialised, so
// events made before that wait in the game's queue (FBMgr). One per run (engine context). The run's thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Social {
public:
  using Properties = std::vector<std::pair<std::string, std::string>>;

  // Starts the SDK with the given locale; `initialised` is called once it is up, `visibility(false)` if it
  // ever covers the game (this stand-in never does).
  static void Init(std::string_view locale, std::function<void()> initialised, std::function<void(bool)> visibility);
  [[nodiscard]] static bool IsInitialized();
  static void ActivateApp();
  static void LogAppEvent(std::string_view name, const Properties& properties = {});
  // The runtime's step: answers a pending Init.
  static void Tick();
};

} // namespace engine
