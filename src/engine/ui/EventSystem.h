// EventSystem: turns the pointer into UI events — press, release, click, drag, enter and exit.
//
// One per run, owned by whoever builds the frame loop (the app); EventSystem::Current() is the latest
// one alive. It runs in the PlatformEvents phase, after the host and the input script have pushed this
// frame's pointer events:
//     eventSystem.RegisterFrameSystems(loop);
// Process, in order:
//   1. Canvas::UpdateAll (layout, draw order, raycast lists).
//   2. Every event in engine::PointerInput not handled yet this frame, oldest first. The queue is left
//      as it is — the runtime clears it at the start of each frame, so code that polls the pointer
//      later in the frame still sees it — and a second Process in the same frame handles nothing
//      twice. For each event the top-most raycast target under the pointer is found (RaycastAll,
//      first result) and:
//        Down   Enter/Exit as for a move, then Down to the nearest Down receiver of the target. The
//               Click receiver and the Drag receiver (the nearest object taking any of BeginDrag, Drag,
//               EndDrag; it gets all three) are chosen now, from the same target.
//        Move   Enter/Exit: the nearest Enter receiver of the new target gets Enter when it differs
//               from the last one; the last Exit receiver gets Exit when the new target's differs.
//               While pressed: once the pointer is dragThreshold reference pixels from where the press
//               began, the drag begins (BeginDrag to the Drag receiver, and the press can no longer
//               click); then Drag on every move.
//        Up     (a move to the release point first, if it moved) Up to the Down receiver, Click when the
//               press may still click and the nearest Click receiver under the release point is the one
//               chosen at the press, EndDrag when dragging; then the pointer leaves (Exit). A mouse
//               that moves again comes back (a touch host sends no moves while up).
//   3. Pointers that are present but sent nothing this frame are raycast again where they are, so Enter
//      and Exit follow elements that move under a still pointer (a pickup drifting under a resting finger).
// Receivers are found by bubbling (PointerHandler.h); an object destroyed between press and release
// simply gets nothing. After any handler ran, layout is brought up to date again before the next cast.
// A steady frame allocates nothing. The run's thread only; handlers may change the scene (PointerHandler.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/core/Pointer.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class FrameLoop;

class GameObject;

class EventSystem {
public:
  static constexpr int MaxPointers = 5;

  // What a pointer is doing, for code that polls it (the camera's drag).
  struct PointerStatus {
    int pointerId = 0;
    bool present = false; // its position is known: held, or a mouse that moved
    bool held = false;
    bool pressedThisFrame = false;  // went down during the last Process
    bool releasedThisFrame = false; // went up during the last Process
    bool dragging = false;
    glm::vec2 position{0.0f};      // reference pixels, origin top left
    glm::vec2 pressPosition{0.0f}; // reference pixels
  };

  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  [[nodiscard]] static EventSystem* Current();

  // Distance (reference pixels) a press must travel before it becomes a drag, >= 0.
  [[nodiscard]] float DragThreshold() const { return m_dragThreshold; }
  void SetDragThreshold(float referencePixels) { m_dragThreshold = referencePixels > 0 ? referencePixels : 0; }

  void Process();
  // Puts Process into the frame loop's PlatformEvents phase, for as long as the loop runs (the event
  // system must outlive the loop's frames).
  void RegisterFrameSystems(FrameLoop& loop);

  // The pointer's status; an absent one for ids not seen (or free again).
  [[nodiscard]] const PointerStatus& Pointer(int pointerId = 0) const;
  // The top-most raycast target under the pointer as of its last cast, or null.
  [[nodiscard]] GameObject* HoveredObject(int pointerId = 0) const;
  [[nodiscard]] bool IsPointerOverGameObject(int pointerId = 0) const { return HoveredObject(pointerId) != nullptr; }

  // Every hit under a position (reference pixels), top-most first: screen-space canvases before world
  // space, higher sort order first, then (world space) nearer canvases, later-drawn canvases, deeper
  // graphics. `out` is cleared first. Uses the layout of the last Canvas::UpdateAll.
  void RaycastAll(glm::vec2 referencePosition, std::vector<RaycastResult>& out) const;

private:
  struct Slot {
    bool used = false;
    bool eventThisFrame = false;
    bool eligibleForClick = false;
    PointerStatus status;
    WeakRef<GameObject> hovered;
    WeakRef<GameObject> pressObject;
    WeakRef<GameObject> downReceiver;
    WeakRef<GameObject> clickReceiver;
    WeakRef<GameObject> dragReceiver;
    WeakRef<GameObject> enterReceiver;
    WeakRef<GameObject> exitReceiver;
  };

  void Handle(const PointerEvent& event);
  Slot* SlotFor(int pointerId);
  // The top-most target at the slot's position, or null. Cast once per event, and again whenever a
  // handler has run since (it may have changed or destroyed what the last cast found).
  const RaycastResult* Hit(const Slot& slot);
  void UpdateHover(Slot& slot, const RaycastResult* top);
  void Press(Slot& slot, glm::vec2 delta);
  void DragMove(Slot& slot, glm::vec2 delta);
  void Release(Slot& slot, glm::vec2 delta);
  [[nodiscard]] PointerEventData MakeData(const Slot& slot, const RaycastResult* top, glm::vec2 delta) const;
  // Sends to every handler of that kind on the object; marks the layout stale.
  void Send(GameObject* receiver, PointerEventKind kind, const PointerEventData& data);

  std::array<Slot, MaxPointers> m_slots;
  mutable std::vector<RaycastResult> m_results; // reused by every cast
  RaycastResult m_hit;                          // the last cast's top-most result, when m_hasHit
  bool m_hasHit = false;
  bool m_hitValid = false;          // m_hit belongs to the current event's position
  float m_dragThreshold = 10;       // reference pixels
  std::int64_t m_handledFrame = -1; // Time::FrameCount of the events counted in m_handledEvents
  size_t m_handledEvents = 0;       // PointerInput events of that frame already handled
  bool m_layoutStale = true;
  EventSystem* m_previousCurrent = nullptr;
};

// The nearest object at or above `from` with an active, enabled handler of any kind in mask; null when
// there is none (or from is null).
[[nodiscard]] GameObject* FindPointerReceiver(GameObject* from, PointerEventMask mask);

} // namespace engine
