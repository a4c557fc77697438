/*
 * Drives the runtime with a constant frame time until it asks to stop.
 */
#include "engine/platform/HeadlessHost.h"

#include <chrono>
#include <thread>

namespace engine {

int HeadlessHost::Run() {
  const float dt = m_runtime.options().fixedDeltaTime;
  const auto frameTime = std::chrono::duration<double>(dt);
  auto nextFrame = std::chrono::steady_clock::now();
  while (m_runtime.Frame(dt)) {
    if (m_runtime.options().realtime) {
      // The deadline advances from the previous one, not from now, so after a slow frame the next
      // sleeps shrink until the schedule is met.
      nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
      std::this_thread::sleep_until(nextFrame);
    }
  }
  return m_runtime.ExitStatus();
}

} // namespace engine
