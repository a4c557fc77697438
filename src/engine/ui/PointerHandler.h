// PointerHandler: how a component takes pointer events from the event system.
//
// A component that wants pointer events also derives from PointerHandler and says which kinds it takes
// (HandledPointerEvents). The event system finds the receiver of each event by starting at the
// top-most raycast target and climbing to the nearest object with an active, enabled component that
// takes that kind ("bubbling"); every such component on that object gets the event, in component order.
// An object whose graphic is not interactable (a canvas group forbids it) has no receiver at all: the
// event stops there. See EventSystem.h for when each kind is sent.
//
// Handlers run during EventSystem::Process (the PlatformEvents phase), outside any scene walk: they may
// create, destroy, activate and reparent objects. The PointerEventData and the raw pointers in it are
// valid for the call only.
#pragma once

#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;
class Graphic;

enum class PointerEventKind : std::uint8_t { Enter, Exit, Down, Up, Click, BeginDrag, Drag, EndDrag };
inline constexpr int PointerEventKindCount = 8;

using PointerEventMask = std::uint32_t;
constexpr PointerEventMask MaskOf(PointerEventKind kind) { return 1u << static_cast<unsigned>(kind); }
std::string_view PointerEventKindName(PointerEventKind kind);

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.0f};          // reference pixels, origin top left
  glm::vec2 delta{0.0f};             // reference pixels moved since this pointer's previous event
  glm::vec2 pressPosition{0.0f};     // where the current press began (reference pixels)
  glm::vec2 screenPosition{0.0f};    // screen pixels, origin bottom left
  bool pressed = false;              // the pointer is held down
  bool dragging = false;             // a drag began during this press
  GameObject* hitObject = nullptr;   // top-most raycast target under the pointer, or null
  Graphic* hitGraphic = nullptr;     // its graphic
  glm::vec3 hitWorldPosition{0.0f};  // where the ray met it
  GameObject* pressObject = nullptr; // top-most target when the press began, or null
};

class PointerHandler {
public:
  virtual ~PointerHandler() = default;
  // The kinds this handler takes now (it may change with the handler's state).
  [[nodiscard]] virtual PointerEventMask HandledPointerEvents() const = 0;
  virtual void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) = 0;
};

} // namespace engine
