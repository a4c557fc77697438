#include "engine/core/Pointer.h"

namespace engine {

namespace {

struct PointerState {
  std::vector<PointerEvent> pending;
  PointerInput::ElementLocator locator;
  PointerState() { pending.reserve(64); }
};

PointerState& State() {
  static PointerState state;
  return state;
}

} // namespace

void PointerInput::Push(const PointerEvent& event) { State().pending.push_back(event); }
std::span<const PointerEvent> PointerInput::Pending() { return State().pending; }
void PointerInput::Clear() { State().pending.clear(); }
void PointerInput::SetElementLocator(ElementLocator locator) { State().locator = std::move(locator); }

std::optional<glm::vec2> PointerInput::Locate(std::string_view window, std::string_view path) {
  const auto& locator = State().locator;
  return locator ? locator(window, path) : std::nullopt;
}

} // namespace engine
