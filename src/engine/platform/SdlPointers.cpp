/*
 * Scales SDL mouse and finger positions to reference pixels, and keeps the table of pressed
 * fingers that gives touch events their pointer ids.
 */
#include "engine/platform/SdlPointers.h"

#include <algorithm>

namespace engine {

glm::vec2 MouseToReference(glm::ivec2 windowSize, int x, int y) {
  // Both window sides must be nonzero; in a 540-wide window, x = 270 lands at half the reference
  // width.
  return {static_cast<float>(x) * PointerInput::ReferenceSize.x / static_cast<float>(windowSize.x),
          static_cast<float>(y) * PointerInput::ReferenceSize.y / static_cast<float>(windowSize.y)};
}

std::optional<PointerEvent> TouchPointers::FromFinger(const SDL_TouchFingerEvent& finger) {
  // SDL gives finger positions as fractions of the window, so no window size is needed.
  const glm::vec2 position{finger.x * PointerInput::ReferenceSize.x, finger.y * PointerInput::ReferenceSize.y};
  auto found = m_ids.find(finger.fingerId);
  if (found == m_ids.end()) {
    if (finger.type != SDL_FINGERDOWN) {
      return std::nullopt;
    }
    int id = 0;
    // With ids 0 and 2 held, this stops at 1.
    while (std::any_of(m_ids.begin(), m_ids.end(), [id](const auto& entry) { return entry.second == id; })) {
      ++id;
    }
    found = m_ids.emplace(finger.fingerId, id).first;
  }
  const int id = found->second;
  if (finger.type == SDL_FINGERDOWN) {
    return PointerEvent{PointerEvent::Kind::Down, position, id};
  }
  if (finger.type == SDL_FINGERMOTION) {
    return PointerEvent{PointerEvent::Kind::Move, position, id};
  }
  // Frees the id for the next press; it was copied first because erasing invalidates found.
  m_ids.erase(found);
  return PointerEvent{PointerEvent::Kind::Up, position, id};
}

} // namespace engine
