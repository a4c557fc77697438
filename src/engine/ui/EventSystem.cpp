/*
 * Turns the host's queued pointer events into calls on scene objects, keeping one slot of state
 * per pointer. Process hands each event to Handle, which finds the slot and runs UpdateHover,
 * Press, DragMove and Release on it. These take their target from Hit, climb to a receiver with
 * FindPointerReceiver and deliver through Send. The slots share one cached hit: Handle drops it
 * for each new event and Send marks the layout stale, so the next Hit casts again. Slots refer to
 * objects weakly, so a handler may destroy one between steps.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

RunLocal<EventSystem*> g_current{nullptr}; // the run's latest event system alive

constexpr PointerEventMask DragKinds =
    MaskOf(PointerEventKind::BeginDrag) | MaskOf(PointerEventKind::Drag) | MaskOf(PointerEventKind::EndDrag);

// A static default, so Pointer can return a reference for an unknown id. Its pointerId is 0
// whatever id was asked for: test present or held, not the id.
const EventSystem::PointerStatus& AbsentPointer() {
  static const EventSystem::PointerStatus absent;
  return absent;
}

bool HasHandler(const GameObject& object, PointerEventMask mask) {
  for (const auto& owned : object.Components()) {
    // PointerHandler is a separate base beside Component (as in EventTrigger), so it takes a
    // dynamic_cast to find it. A disabled handler counts as none, and the search goes on to the
    // parents.
    const auto* handler = dynamic_cast<const PointerHandler*>(owned.get());
    if (handler != nullptr && owned->IsActiveAndEnabled() && (handler->HandledPointerEvents() & mask) != 0) {
      return true;
    }
  }
  return false;
}

// True when a is drawn above b (see EventSystem::RaycastAll).
bool DrawnAbove(const RaycastResult& a, const RaycastResult& b) {
  if (a.screenSpace != b.screenSpace) {
    return a.screenSpace;
  }
  if (a.sortOrder != b.sortOrder) {
    return a.sortOrder > b.sortOrder;
  }
  // Screen-space hits all have distance 0 here and fall through to the draw rank. With equal sort
  // orders, a world canvas at distance 5 is above one at 8, however late the farther one is drawn.
  if (a.canvasDistance != b.canvasDistance) {
    return a.canvasDistance < b.canvasDistance;
  }
  if (a.drawRank != b.drawRank) {
    return a.drawRank > b.drawRank;
  }
  return a.depth > b.depth;
}

// The receiver of a kind for a hit: nothing when the hit is not interactable.
GameObject* ReceiverFor(const RaycastResult* hit, PointerEventMask mask) {
  // A hit that is not interactable ends the search: neither its parents nor anything drawn below
  // it gets the event, so a disabled control still covers what is behind it.
  if (hit == nullptr || !hit->interactable) {
    return nullptr;
  }
  return FindPointerReceiver(hit->Object(), mask);
}

} // namespace

GameObject* FindPointerReceiver(GameObject* from, PointerEventMask mask) {
  for (Transform* t = from != nullptr ? &from->transform() : nullptr; t != nullptr; t = t->Parent()) {
    if (HasHandler(t->gameObject(), mask)) {
      return &t->gameObject();
    }
  }
  return nullptr;
}

// The earlier system is remembered so that the destructor can make it current again.
EventSystem::EventSystem() : m_previousCurrent(*g_current) {
  m_results.reserve(64);
  *g_current = this;
}

EventSystem::~EventSystem() {
  if (*g_current == this) {
    *g_current = m_previousCurrent;
  }
}

EventSystem* EventSystem::Current() { return *g_current; }

void EventSystem::RegisterFrameSystems(FrameLoop& loop) {
  loop.AddSystem(FramePhase::PlatformEvents, [this] { Process(); });
}

const EventSystem::PointerStatus& EventSystem::Pointer(int pointerId) const {
  for (const Slot& slot : m_slots) {
    if (slot.used && slot.status.pointerId == pointerId) {
      return slot.status;
    }
  }
  return AbsentPointer();
}

GameObject* EventSystem::HoveredObject(int pointerId) const {
  for (const Slot& slot : m_slots) {
    if (slot.used && slot.status.pointerId == pointerId) {
      return slot.hovered.Get();
    }
  }
  return nullptr;
}

void EventSystem::RaycastAll(glm::vec2 referencePosition, std::vector<RaycastResult>& out) const {
  out.clear();
  const glm::vec2 screenPoint = Canvas::ReferenceToScreen(referencePosition);
  const auto& raycasters = GraphicRaycaster::Active();
  for (size_t i = 0; i < raycasters.size(); ++i) {
    raycasters[i]->Raycast(screenPoint, out);
  }
  // Each raycaster has ordered only its own hits, so the merged list still needs a sort across
  // canvases.
  std::sort(out.begin(), out.end(), DrawnAbove);
}

void EventSystem::Process() {
  // 1. A fresh frame: per-frame flags cleared, slots of pointers that are gone freed, layout updated.
  for (Slot& slot : m_slots) {
    // A pointer released in the last Process keeps its slot until here, so releasedThisFrame can
    // be read through Pointer for the rest of that frame.
    if (slot.used && !slot.status.present && !slot.status.held) {
      slot = Slot{};
    }
    slot.eventThisFrame = false;
    slot.status.pressedThisFrame = false;
    slot.status.releasedThisFrame = false;
  }
  Canvas::UpdateAll();
  m_layoutStale = false;

  // 2. The host's pointer events, oldest first, each once per frame. Index loop: a handler could push more.
  if (Time::FrameCount() != m_handledFrame || PointerInput::Pending().size() < m_handledEvents) {
    // Counting restarts on a new frame, or when the queue is shorter than the count and so must
    // have been cleared. If 3 events were handled and a second Process in the same frame finds 5,
    // it starts at index 3; if it finds 1, it starts at 0.
    m_handledFrame = Time::FrameCount();
    m_handledEvents = 0;
  }
  for (; m_handledEvents < PointerInput::Pending().size(); ++m_handledEvents) {
    // Copied, so the event stays intact if a handler pushes more and the queue's storage moves.
    const PointerEvent event = PointerInput::Pending()[m_handledEvents];
    Handle(event);
  }

  // 3. Still pointers see what moves under them.
  for (Slot& slot : m_slots) {
    if (slot.used && slot.status.present && !slot.eventThisFrame) {
      // The cached hit may belong to another pointer's position, as all slots share it.
      m_hitValid = false;
      UpdateHover(slot, Hit(slot));
    }
  }
}

EventSystem::Slot* EventSystem::SlotFor(int pointerId) {
  Slot* free = nullptr;
  for (Slot& slot : m_slots) {
    if (slot.used && slot.status.pointerId == pointerId) {
      return &slot;
    }
    // Only noted here: the pointer's own slot may come later in the array, and taking a free one
    // at once would give the pointer two.
    if (!slot.used && free == nullptr) {
      free = &slot;
    }
  }
  if (free != nullptr) {
    *free = Slot{};
    free->used = true;
    free->status.pointerId = pointerId;
  }
  return free; // null: more fingers than slots; the event is dropped
}

const RaycastResult* EventSystem::Hit(const Slot& slot) {
  if (!m_hitValid || m_layoutStale) {
    if (m_layoutStale) {
      Canvas::UpdateAll();
      m_layoutStale = false;
    }
    RaycastAll(slot.status.position, m_results);
    m_hasHit = !m_results.empty();
    if (m_hasHit) {
      // Callers get a pointer to this copy, which the next cast overwrites. They must finish with
      // it before they call Hit again.
      m_hit = m_results.front();
    }
    m_hitValid = true;
  }
  return m_hasHit ? &m_hit : nullptr;
}

void EventSystem::Handle(const PointerEvent& event) {
  Slot* found = SlotFor(event.pointerId);
  if (found == nullptr) {
    return;
  }
  Slot& slot = *found;
  PointerStatus& status = slot.status;
  // Worked out before the stored position is overwritten. A pointer not seen before has no earlier
  // position, so its delta is zero instead of a jump from the origin.
  const glm::vec2 delta = status.present || status.held ? event.position - status.position : glm::vec2(0.0f);
  status.position = event.position;
  slot.eventThisFrame = true;
  m_hitValid = false; // a new position; every step below casts again if a handler changed the scene
  switch (event.kind) {
  case PointerEvent::Kind::Move:
    status.present = true;
    UpdateHover(slot, Hit(slot));
    if (status.held) {
      DragMove(slot, delta);
    }
    break;
  case PointerEvent::Kind::Down:
    if (status.held) {
      Release(slot, glm::vec2(0.0f)); // a second press without a release: end the first
    }
    status.present = true;
    UpdateHover(slot, Hit(slot));
    Press(slot, delta);
    break;
  case PointerEvent::Kind::Up:
    UpdateHover(slot, Hit(slot));
    if (status.held) {
      // The last stretch counts as a move: with a threshold of 10, a press at (0, 0) followed
      // directly by an Up at (30, 0) sends BeginDrag, Drag and EndDrag, and no Click.
      if (delta != glm::vec2(0.0f)) {
        DragMove(slot, delta);
      }
      Release(slot, delta);
    }
    status.present = false;
    // Comes after Release, so Up, Click and EndDrag arrive before the final Exit. The null target
    // also clears the hovered object.
    UpdateHover(slot, nullptr);
    break;
  }
}

PointerEventData EventSystem::MakeData(const Slot& slot, const RaycastResult* top, glm::vec2 delta) const {
  PointerEventData data;
  data.pointerId = slot.status.pointerId;
  data.position = slot.status.position;
  data.delta = delta;
  data.pressPosition = slot.status.pressPosition;
  data.screenPosition = Canvas::ReferenceToScreen(slot.status.position);
  // Release clears held before it sends, so Up, Click and EndDrag report pressed as false, while
  // EndDrag still reports dragging as true.
  data.pressed = slot.status.held;
  data.dragging = slot.status.dragging;
  if (top != nullptr) {
    data.hitObject = top->Object();
    data.hitGraphic = top->graphic;
    data.hitWorldPosition = top->worldPosition;
  }
  data.pressObject = slot.pressObject.Get();
  return data;
}

void EventSystem::Send(GameObject* receiver, PointerEventKind kind, const PointerEventData& data) {
  if (receiver == nullptr) {
    return;
  }
  // Set before the handlers run, so a Hit made from here on refreshes the layout and casts again.
  // A null receiver returns earlier and leaves the cached hit usable.
  m_layoutStale = true;
  const WeakRef<GameObject> alive(receiver);
  const PointerEventMask mask = MaskOf(kind);
  // Index loop, re-checked each step: a handler may add or destroy components, or the object itself.
  for (size_t i = 0; alive && i < receiver->Components().size(); ++i) {
    Component* component = receiver->Components()[i].get();
    auto* handler = dynamic_cast<PointerHandler*>(component);
    if (handler != nullptr && component->IsActiveAndEnabled() && (handler->HandledPointerEvents() & mask) != 0) {
      handler->OnPointerEvent(kind, data);
    }
  }
}

void EventSystem::UpdateHover(Slot& slot, const RaycastResult* top) {
  slot.hovered = top != nullptr ? top->Object() : nullptr;
  // Both receivers and the data are taken from top before anything is sent, since a handler may
  // destroy the graphic it points at.
  const WeakRef<GameObject> enter(ReceiverFor(top, MaskOf(PointerEventKind::Enter)));
  GameObject* exit = ReceiverFor(top, MaskOf(PointerEventKind::Exit));
  const PointerEventData data = MakeData(slot, top, glm::vec2(0.0f));
  // Moving between two children of one panel that handles Exit finds the same receiver, so nothing
  // is sent. Enter is compared separately, because another object may be the one that takes it.
  if (exit != slot.exitReceiver.Get()) {
    GameObject* left = slot.exitReceiver.Get();
    slot.exitReceiver = exit;
    Send(left, PointerEventKind::Exit, data); // may destroy what enter points at: it is a weak reference
  }
  if (enter.Get() != slot.enterReceiver.Get()) {
    slot.enterReceiver = enter;
    Send(enter.Get(), PointerEventKind::Enter, data);
  }
}

void EventSystem::Press(Slot& slot, glm::vec2 delta) {
  PointerStatus& status = slot.status;
  // Casts again if an Enter or Exit handler has just run, so the press goes to what is under the
  // pointer now.
  const RaycastResult* top = Hit(slot);
  status.held = true;
  status.pressedThisFrame = true;
  status.dragging = false;
  status.pressPosition = status.position;
  slot.eligibleForClick = true;
  slot.pressObject = top != nullptr ? top->Object() : nullptr;
  // Every receiver of this press is chosen before the first handler can change the scene.
  GameObject* down = ReceiverFor(top, MaskOf(PointerEventKind::Down));
  slot.downReceiver = down;
  slot.clickReceiver = ReceiverFor(top, MaskOf(PointerEventKind::Click));
  slot.dragReceiver = ReceiverFor(top, DragKinds);
  Send(down, PointerEventKind::Down, MakeData(slot, top, delta));
}

void EventSystem::DragMove(Slot& slot, glm::vec2 delta) {
  PointerStatus& status = slot.status;
  // The inequality matters when the threshold is 0: without it a press that has not moved would
  // start a drag.
  if (!status.dragging && status.position != status.pressPosition &&
      glm::distance(status.position, status.pressPosition) >= m_dragThreshold) {
    // Set even when there is no drag receiver, so code polling Pointer sees the drag, and the
    // press loses its click.
    status.dragging = true;
    slot.eligibleForClick = false;
    Send(slot.dragReceiver.Get(), PointerEventKind::BeginDrag, MakeData(slot, Hit(slot), delta));
  }
  if (status.dragging && delta != glm::vec2(0.0f)) {
    // The delta is this event's step, not the distance since the press: with a threshold of 10,
    // moves from x 100 to 106 to 112 begin the drag at 112 with a delta of 6.
    Send(slot.dragReceiver.Get(), PointerEventKind::Drag, MakeData(slot, Hit(slot), delta));
  }
}

void EventSystem::Release(Slot& slot, glm::vec2 delta) {
  PointerStatus& status = slot.status;
  status.held = false;
  status.releasedThisFrame = true;
  Send(slot.downReceiver.Get(), PointerEventKind::Up, MakeData(slot, Hit(slot), delta));
  if (slot.eligibleForClick) {
    // Asked again after Up, whose handler may have moved or removed the target.
    const RaycastResult* top = Hit(slot);
    GameObject* click = ReceiverFor(top, MaskOf(PointerEventKind::Click));
    if (click != nullptr && click == slot.clickReceiver.Get()) {
      Send(click, PointerEventKind::Click, MakeData(slot, top, delta));
    }
  }
  if (status.dragging) {
    Send(slot.dragReceiver.Get(), PointerEventKind::EndDrag, MakeData(slot, Hit(slot), delta));
  }
  status.dragging = false;
  slot.eligibleForClick = false;
  // Cleared last, because MakeData reads the press object for each event sent above.
  slot.pressObject = nullptr;
  slot.downReceiver = nullptr;
  slot.clickReceiver = nullptr;
  slot.dragReceiver = nullptr;
}

std::string_view PointerEventKindName(PointerEventKind kind) {
  switch (kind) {
  case PointerEventKind::Enter: return "Enter";
  case PointerEventKind::Exit: return "Exit";
  case PointerEventKind::Down: return "Down";
  case PointerEventKind::Up: return "Up";
  case PointerEventKind::Click: return "Click";
  case PointerEventKind::BeginDrag: return "BeginDrag";
  case PointerEventKind::Drag: return "Drag";
  case PointerEventKind::EndDrag: return "EndDrag";
  }
  // Reached by a value that matches none of the cases.
  return "?";
}

} // namespace engine
