// EventCamera: what the UI needs of a camera to work with world-space canvases.
//
// The renderer's camera derives from this (the UI sits below the renderer, so the seam is here): the
// graphic raycaster asks it for the ray through a pointer, and ElementCentre asks it where a world point
// lands on the screen. Screen points are screen pixels, origin bottom left (see UiGeometry.h). A
// world-space canvas uses its own worldCamera, else its root canvas's, else the main camera (tagged
// "MainCamera", as Camera::Main), else the scene's first enabled EventCamera (Canvas::EventCameraOrMain).
// Tests use small fakes. The run's thread only; the calls are pure queries.
#pragma once

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class EventCamera : public Component {
public:
  [[nodiscard]] std::string_view TypeName() const override { return "EventCamera"; }

  // The world ray from the camera through a screen point (direction: into the scene).
  [[nodiscard]] virtual Ray ScreenPointToRay(glm::vec2 screenPoint) const = 0;
  // Screen pixels of a world point, or nothing when it is behind the camera.
  [[nodiscard]] virtual std::optional<glm::vec2> WorldToScreenPoint(const glm::vec3& world) const = 0;
};

} // namespace engine
