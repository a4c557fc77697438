/*
 * Keeps the run's pointer state in a module of the current EngineContext: a queue of events and,
 * beside it, a polled view of pointer 0. Push updates both at once, so polling already reflects an
 * event that still waits in the queue. Clear drops the queue and the frame flag, while the
 * position and the held state carry over.
 */
#include "engine/core/Pointer.h"

#include "engine/core/EngineContext.h"

namespace engine {

namespace {

struct PointerState {
  std::vector<PointerEvent> pending;
  glm::vec2 position{0.0f};
  bool pressed = false;
  bool pressedThisFrame = false;
  PointerInput::ElementLocator locator;
  PointerState() { pending.reserve(64); }
};

PointerState& State() { return EngineContext::Current().Module<PointerState>(); }

} // namespace

void PointerInput::Push(const PointerEvent& event) {
  PointerState& state = State();
  state.pending.push_back(event);
  if (event.pointerId != 0) {
    return;
  }
  state.position = event.position;
  if (event.kind == PointerEvent::Kind::Down) {
    state.pressed = true;
    // Stays set until Clear, so a Down and Up in the same frame still show as a press although
    // IsPressed is false again.
    state.pressedThisFrame = true;
  } else if (event.kind == PointerEvent::Kind::Up) {
    state.pressed = false;
  }
}

void PointerInput::PushFromHost(const PointerEvent& event) {
  PointerState& state = State();
  if (event.kind == PointerEvent::Kind::Move && !state.pending.empty() &&
      state.pending.back().kind == PointerEvent::Kind::Move && state.pending.back().pointerId == event.pointerId) {
    // Only the newest event is compared, so alternating moves of two fingers are all kept.
    state.pending.pop_back();
  }
  Push(event);
}

std::span<const PointerEvent> PointerInput::Pending() { return State().pending; }

void PointerInput::Clear() {
  State().pending.clear();
  State().pressedThisFrame = false;
}

bool PointerInput::IsPressed() { return State().pressed; }
bool PointerInput::PressedThisFrame() { return State().pressedThisFrame; }
glm::vec2 PointerInput::Position() { return State().position; }
void PointerInput::SetElementLocator(ElementLocator locator) { State().locator = std::move(locator); }

std::optional<glm::vec2> PointerInput::Locate(std::string_view window, std::string_view path) {
  const auto& locator = State().locator;
  return locator ? locator(window, path) : std::nullopt;
}

} // namespace engine
