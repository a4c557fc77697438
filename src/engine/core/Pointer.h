// Pointer: the finger (or mouse) as the hosts report it, queued for the UI's event system.
//
// Hosts push events in reference-screen pixels (540x960, origin top left, y down) during the
// PlatformEvents phase: the window host from SDL mouse and touch events, both hosts from the input
// script. The UI's event system drains the queue in the same phase, after the host. "tap WINDOW PATH"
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
  // Events pushed since the last Clear, oldest first.
  static std::span<const PointerEvent> Pending();
  // Starts a frame's events: drops the last frame's and its "pressed this frame" flag.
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
