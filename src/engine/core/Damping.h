// SmoothDamp: a critically damped step from current toward target, the usual way to make a camera glide
// without overshoot. velocity is the caller's state, kept between frames; smoothTime is roughly the
// time to reach the target, in seconds (> 0); dt is the frame time.
#pragma once

#include <algorithm>

#include <glm/glm.hpp>

namespace engine {

inline glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                            float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 change = current - target;
  const glm::vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  glm::vec3 output = target + (change + temp) * decay;
  // Never pass the target: if the step would, stop on it.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = dt > 0.0f ? (output - target) / dt : glm::vec3(0.0f);
  }
  return output;
}

} // namespace engine
