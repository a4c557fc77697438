// VornSDKBundleBehaviour: the SDK bundle's start-up component; it must sit on a root object of the start
// scene. When it is created it
//   1. refuses an object that is not at the root of its hierarchy, and
//   2. refuses to go on without the settings "SDKBundle/Settings" (both throw BundleStartError; Awake logs
//      the error and the bundle stays off; the game itself starts all the same);
//   3. destroys its own object when a bundle is already running;
//   4. attaches the bundle's routine runner and play-time tracker (VornSDKTime) to its object, kept across
//      scene loads; 5. VornLog at VornLogLevel; 6. analytics ("Initializing Analytics"); 7. the ad policy
//      ("Initializing Ad"); 8. the analytics SDK's object ("AnalyticsSDK", an existing root of that name or a
//      new one).
// On resume it tells analytics (the social SDK starts again if it had failed). With enableFPS it shows
// "FPS: n" top left, renewed once a second. The run's instance is remembered per run. The run's thread only.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/sdkbundle/SDKBundleSettings.h"
#include "game/sdkbundle/VornLog.h"

namespace engine {
class Text;
}

namespace game {

struct BundleStartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class VornSDKBundleBehaviour : public engine::Component {
public:
  static constexpr const char* TAG = "VornSDKBundle";

  game::VornLogLevel VornLogLevel = game::VornLogLevel::DEBUG; // template field "logLevel": 0 ERROR, 1 WARNING, 2 DEBUG

  // The start-up steps above; throws BundleStartError for steps 1 and 2.
  void StartBundle();
  // The running bundle's start-up component, or null.
  [[nodiscard]] static VornSDKBundleBehaviour* RunningInstance();
  [[nodiscard]] const SDKBundleSettings* Settings() const { return _Settings ? &*_Settings : nullptr; }

protected:
  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

private:
  std::optional<SDKBundleSettings> _Settings;
  float fps = 0;
  float curTime = 0;
  double lastUpdate = 0;
  engine::WeakRef<engine::Text> fpsText;
};

} // namespace game
