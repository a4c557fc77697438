// EventTrigger: pointer events handed to listeners, for elements that are not buttons — a full-screen
// input surface (pointer down, drag), pickups collected when the pointer enters them.
//
// It takes exactly the kinds that have at least one listener, so the others bubble on to its parents
// (PointerHandler.h). Listeners get the event's PointerEventData (valid for the call only) and run in
// the order they were added; see UiEvent.h for adding and removing during a call. The run's thread only.
#pragma once

#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class EventTrigger : public Component, public PointerHandler {
public:
  using Entry = UiEvent<const PointerEventData&>;

  [[nodiscard]] std::string_view TypeName() const override { return "EventTrigger"; }

  Entry::Handle AddListener(PointerEventKind kind, Entry::Listener listener) {
    return EntryFor(kind).AddListener(std::move(listener));
  }
  // The same, removed when the returned value goes (ScopedListener.h).
  [[nodiscard]] ScopedListener AddScopedListener(PointerEventKind kind, Entry::Listener listener) {
    return EntryFor(kind).AddScopedListener(std::move(listener));
  }
  void RemoveListener(PointerEventKind kind, Entry::Handle handle) { EntryFor(kind).RemoveListener(handle); }
  void RemoveAllListeners(PointerEventKind kind) { EntryFor(kind).RemoveAllListeners(); }
  void RemoveAllListeners() {
    for (Entry& entry : m_entries) {
      entry.RemoveAllListeners();
    }
  }
  [[nodiscard]] Entry& EntryFor(PointerEventKind kind) { return m_entries[static_cast<size_t>(kind)]; }

  [[nodiscard]] PointerEventMask HandledPointerEvents() const override {
    PointerEventMask mask = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (m_entries[i].ListenerCount() > 0) {
        mask |= MaskOf(static_cast<PointerEventKind>(i));
      }
    }
    return mask;
  }
  void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) override { EntryFor(kind).Invoke(data); }

private:
  std::array<Entry, PointerEventKindCount> m_entries;
};

} // namespace engine
