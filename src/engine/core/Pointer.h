// Pointer: the finger (or mouse) as the hosts report it, queued for the UI's event system.
//
// One buffer per frame, in reference-screen pixels (540x960, origin top left, y down): the window host
// writes its SDL mouse and touch events into it between frames (PushFromHost), the input script adds its
// own in the PlatformEvents phase, the UI's event system reads them in the same phase, after both, and the
// run clears the buffer at the frame's end. "tap WINDOW PATH"
// in a script needs to know where an element is on screen: whoever knows windows installs an element
// locator that returns the centre of the element at child PATH of the window named WINDOW (or of the
// scene's root object of that name).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  glm::vec2 position{0.0f}; // reference pixels, origin top left
  int pointerId = 0;        // 0 for the mouse and the first finger
};

class PointerInput {
public:
  using ElementLocator = std::function<std::optional<glm::vec2>(std::string_view window, std::string_view path)>;

  static void Push(const PointerEvent& event);
  // As Push, for a host's events: a move right after a move of the same pointer replaces it (only the last
  // position of a frame matters).
  static void PushFromHost(const PointerEvent& event);
  // Events pushed since the last Clear, oldest first.
  static std::span<const PointerEvent> Pending();
  // Ends a frame's events: drops them and the "pressed this frame" flag.
  static void Clear();

  // The primary pointer polled, for code that reads it every frame instead of handling events.
  [[nodiscard]] static bool IsPressed();
  [[nodiscard]] static bool PressedThisFrame();
  [[nodiscard]] static glm::vec2 Position(); // reference pixels; the last known position

  static void SetElementLocator(ElementLocator locator);
  // Centre of the element, or nothing when no locator is installed or the element is not found.
  static std::optional<glm::vec2> Locate(std::string_view window, std::string_view path);

  // Size of the reference screen all pointer positions are given in.
  static constexpr glm::vec2 ReferenceSize{540.0f, 960.0f};
};

} // namespace engine
