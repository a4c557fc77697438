// WaitRequest: the ad adapter's throttle of load requests for one format. A request may go out only while
// waitTime <= 0. Every request adds DELAY_TIME (1 s); each consecutive failed load adds 0, 1, 2, 4, 8 ... s
// (2^(RequestCount - 1), nothing for the first); a loaded advert resets both. Update counts waitTime down by
// the frame time. So failures answered at once are requested again 1, 2, 3, 5, 9 ... s apart. Plain data,
// the run's thread.
#pragma once

#include <cmath>

#include "engine/core/Time.h"
#include "game/sdkbundle/RequestType.h"

namespace game {

struct WaitRequest {
  static constexpr float DELAY_TIME = 1.0f; // seconds added by each request

  float waitTime = 0;   // seconds until a request may go out
  int RequestCount = 0; // consecutive failed loads
  RequestType m_requestType = RequestType::Inter;

  explicit WaitRequest(RequestType type) : m_requestType(type) {}

  void Update() {
    if (waitTime > 0) {
      waitTime -= engine::Time::DeltaTime();
    }
  }
  [[nodiscard]] bool IsReadyRequest() const { return waitTime <= 0; }
  void AddDelayTime() { waitTime += DELAY_TIME; }
  void AddFailTime() {
    waitTime += RequestCount == 0 ? 0.0f : std::pow(2.0f, static_cast<float>(RequestCount - 1));
    ++RequestCount;
  }
  void RemoveFailTime() {
    waitTime = 0;
    RequestCount = 0;
  }
};

} // namespace game
