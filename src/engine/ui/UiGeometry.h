// UiGeometry: the small value types the UI toolkit passes around — axis-aligned rectangles and rays.
//
// Coordinate spaces used across the toolkit (each function says which one it takes or returns):
//   reference pixels  the 540x960 reference screen of engine::PointerInput, origin top left, y down;
//                     pointer events, input scripts and ElementCentre use it.
//   screen pixels     the real render target (Canvas::ScreenSize), origin bottom left, y up. A screen-space
//                     canvas is laid out so that its world coordinates are screen pixels (z = 0 plane).
//   canvas units      a canvas's own units: at the reference resolution one unit is one reference pixel.
//   local             a RectTransform's own space, origin at its pivot, y up.
// Plain values, no ownership.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  [[nodiscard]] glm::vec2 Size() const { return max - min; }
  [[nodiscard]] glm::vec2 Center() const { return (min + max) * 0.5f; }
  // Edges count as inside, so a point on the border of two touching rects hits both.
  [[nodiscard]] bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  bool operator==(const UiRect&) const = default;
};

// Margins in screen pixels along each edge of the screen (a phone's notch on top, its gesture bar below).
struct ScreenInsets {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  bool operator==(const ScreenInsets&) const = default;
};

// A half-line in world space; direction need not be normalised for hit tests, but distances are in units
// of its length.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

} // namespace engine
