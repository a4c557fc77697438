// SdlPointers: SDL's mouse and touch coordinates as the game's pointers, for the hosts that read SDL's events
// (the window and the browser page). Private to engine/platform: the header shows SDL.
#pragma once

#include <SDL.h>

#include <optional>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/core/Pointer.h"

namespace engine {

// A mouse position in window points as reference pixels (PointerInput::ReferenceSize, origin top left).
[[nodiscard]] glm::vec2 MouseToReference(glm::ivec2 windowSize, int x, int y);

// Each touch finger is a pointer of its own from its press to its release, with the lowest id no pressed
// finger holds (0 for the first, as the mouse).
class TouchPointers {
public:
  // The pointer event of one finger event; nullopt for a finger that was not pressed here.
  [[nodiscard]] std::optional<PointerEvent> FromFinger(const SDL_TouchFingerEvent& finger);

private:
  std::unordered_map<SDL_FingerID, int> m_ids; // pressed finger -> pointer id
};

} // namespace engine
