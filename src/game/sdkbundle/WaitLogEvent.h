// WaitLogEvent: the ad policy's throttle of "not loaded" analytics events for one format: an event may go
// out while waitTime <= 0, and each one sent adds DELAY_TIME (5 s); Update counts down by the frame time.
// Plain data, the run's thread.
#pragma once

#include "engine/core/Time.h"
#include "game/sdkbundle/RequestType.h"

namespace game {

struct WaitLogEvent {
  static constexpr float DELAY_TIME = 5.0f; // seconds between two events

  float waitTime = 0;
  RequestType m_requestType = RequestType::Inter;

  explicit WaitLogEvent(RequestType type) : m_requestType(type) {}

  void Update() {
    if (waitTime > 0) {
      waitTime -= engine::Time::DeltaTime();
    }
  }
  [[nodiscard]] bool IsReadyLogEvent() const { return waitTime <= 0; }
  void AddDelayTime() { waitTime += DELAY_TIME; }
};

} // namespace game
