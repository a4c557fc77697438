// Haptics: a short vibration of the device, the game's tactile answer to what the player did.
//
// A host whose device can vibrate installs how (SetVibrator: the web host calls the browser's
// navigator.vibrate); with none installed, as on the desktop, Vibrate does nothing. Each run has its own.
// Whether the player wants vibration is the game's setting: the game asks only when it is on. The run's
// thread only.
#pragma once

#include <functional>

namespace engine {

class Haptics {
public:
  // Vibrates for the given milliseconds (> 0).
  using Vibrator = std::function<void(int milliseconds)>;

  static void SetVibrator(Vibrator vibrator); // null: nothing vibrates
  static void Vibrate(int milliseconds);      // nothing for a length <= 0
};

} // namespace engine
