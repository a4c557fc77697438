#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace engine {

FramePacer::FramePacer(double rate, bool forced)
    : m_interval(1.0 / std::clamp(std::isfinite(rate) ? rate : DefaultRate, MinRate, MaxRate)), m_forced(forced) {}

void FramePacer::Configure(bool paced, bool swapCanBlock) {
  m_paced = paced;
  m_swapCanBlock = swapCanBlock;
}

void FramePacer::OnSwap(double seconds) {
  m_swaps[static_cast<size_t>(m_nextSwap)] = std::max(seconds, 0.0);
  m_nextSwap = (m_nextSwap + 1) % Window;
  m_swapCount = std::min(m_swapCount + 1, Window);
}

bool FramePacer::PacesByClock() const {
  if (m_forced) {
    return true;
  }
  return m_paced && SwapReturnsAtOnce();
}

bool FramePacer::SwapReturnsAtOnce() const {
  if (!m_swapCanBlock) {
    return true;
  }
  if (m_swapCount < Window) {
    return false; // not measured yet: trust the swap
  }
  double sum = 0;
  for (double swap : m_swaps) {
    sum += swap;
  }
  return sum / Window < 0.25 * m_interval;
}

double FramePacer::WaitAfterFrame(double now) {
  if (!PacesByClock()) {
    m_deadline = -1;
    return 0;
  }
  // m_deadline: when the frame that just ran was due to start; the next one is due an interval later.
  double next = (m_deadline < 0 ? now : m_deadline) + m_interval;
  if (now > next + m_interval) {
    next = now; // more than an interval behind: start again from now rather than rush
  }
  m_deadline = next;
  return next > now ? next - now : 0;
}

} // namespace engine
