// UiEvent: a list of listeners a widget calls (a button's click, an event trigger's entries).
//
// AddListener returns a handle for RemoveListener (std::function cannot be compared, so removal is by
// handle); AddScopedListener returns a ScopedListener that removes the listener when it goes.
// Listeners run in the order they were added. During Invoke a listener may add or remove
// listeners, including itself, may invoke the same event again, and may destroy the event's owner: a
// listener removed during the call is not called afterwards, one added during the call is first called
// by the next Invoke, removed entries are dropped once the outermost Invoke returns, and nothing more is
// called once the event itself is gone. Invoke itself allocates nothing. The run's thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ui/ScopedListener.h"

namespace engine {

template <typename... Args> class UiEvent {
public:
  using Listener = std::function<void(Args...)>;
  using Handle = std::uint32_t; // 0 is never handed out

  UiEvent() : m_shared(std::make_shared<Shared>()) {}
  ~UiEvent() { m_shared->alive = false; }
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  Handle AddListener(Listener listener) {
    if (!listener) {
      return 0;
    }
    Shared& shared = *m_shared;
    const Handle handle = shared.nextHandle++;
    shared.entries.push_back(std::make_shared<Entry>(Entry{handle, std::move(listener), shared.invokeDepth > 0}));
    return handle;
  }

  // The same, removed when the returned value goes; empty when the listener is.
  [[nodiscard]] ScopedListener AddScopedListener(Listener listener) {
    const Handle handle = AddListener(std::move(listener));
    return handle != 0 ? ScopedListener(m_shared, handle) : ScopedListener();
  }

  // Unknown and already removed handles are ignored.
  void RemoveListener(Handle handle) { m_shared->Remove(handle); }

  void RemoveAllListeners() {
    for (auto& entry : m_shared->entries) {
      entry->handle = 0;
    }
    m_shared->Compact();
  }

  [[nodiscard]] int ListenerCount() const {
    int count = 0;
    for (const auto& entry : m_shared->entries) {
      count += entry->handle != 0 ? 1 : 0;
    }
    return count;
  }

  void Invoke(Args... args) {
    // The list and the running entry are held by shared ownership, so a listener may add listeners (the
    // vector may grow), remove itself, or even destroy the widget that owns this event: the callable
    // that is running stays alive, and the loop stops once the event is gone.
    const std::shared_ptr<Shared> shared = m_shared;
    ++shared->invokeDepth;
    const size_t count = shared->entries.size();
    for (size_t i = 0; i < count && shared->alive; ++i) {
      const std::shared_ptr<Entry> entry = shared->entries[i];
      if (entry->handle != 0 && !entry->addedDuringInvoke) {
        entry->listener(args...);
      }
    }
    if (--shared->invokeDepth == 0 && shared->alive) {
      for (auto& entry : shared->entries) {
        entry->addedDuringInvoke = false;
      }
      shared->Compact();
    }
  }

private:
  struct Entry {
    Handle handle = 0; // 0: removed, dropped at the next compaction
    Listener listener;
    bool addedDuringInvoke = false;
  };
  struct Shared final : detail::ListenerList {
    std::vector<std::shared_ptr<Entry>> entries;
    Handle nextHandle = 1;
    int invokeDepth = 0;
    bool alive = true;
    void Remove(Handle handle) override {
      for (auto& entry : entries) {
        if (entry->handle == handle && handle != 0) {
          entry->handle = 0;
        }
      }
      Compact();
    }
    void Compact() {
      if (invokeDepth == 0) {
        std::erase_if(entries, [](const std::shared_ptr<Entry>& entry) { return entry->handle == 0; });
      }
    }
  };

  std::shared_ptr<Shared> m_shared; // never null
};

} // namespace engine
