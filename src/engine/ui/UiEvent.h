// UiEvent: a list of listeners a widget calls (a button's click, an event trigger's entries).
//
// AddListener returns a handle for RemoveListener (std::function cannot be compared, so removal is by
// handle). Listeners run in the order they were added. During Invoke a listener may add or remove
// listeners, including itself, and may invoke the same event again: a listener removed during the call
// is not called afterwards, one added during the call is first called by the next Invoke, and removed
// entries are dropped once the outermost Invoke returns. Invoke itself allocates nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args> class UiEvent {
public:
  using Listener = std::function<void(Args...)>;
  using Handle = std::uint32_t; // 0 is never handed out

  Handle AddListener(Listener listener) {
    if (!listener) {
      return 0;
    }
    const Handle handle = m_nextHandle++;
    m_entries.push_back(std::make_unique<Entry>(Entry{handle, std::move(listener), m_invokeDepth > 0}));
    return handle;
  }

  // Unknown and already removed handles are ignored.
  void RemoveListener(Handle handle) {
    for (auto& entry : m_entries) {
      if (entry->handle == handle && handle != 0) {
        entry->handle = 0;
      }
    }
    Compact();
  }

  void RemoveAllListeners() {
    for (auto& entry : m_entries) {
      entry->handle = 0;
    }
    Compact();
  }

  [[nodiscard]] int ListenerCount() const {
    int count = 0;
    for (const auto& entry : m_entries) {
      count += entry->handle != 0 ? 1 : 0;
    }
    return count;
  }

  void Invoke(Args... args) {
    ++m_invokeDepth;
    // Entries live on the heap, so a listener that adds listeners (the vector may grow) or removes
    // itself does not move or destroy the callable that is running; removed entries wait for Compact.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
      Entry* entry = m_entries[i].get();
      if (entry->handle != 0 && !entry->addedDuringInvoke) {
        entry->listener(args...);
      }
    }
    if (--m_invokeDepth == 0) {
      for (auto& entry : m_entries) {
        entry->addedDuringInvoke = false;
      }
      Compact();
    }
  }

private:
  struct Entry {
    Handle handle = 0; // 0: removed, dropped at the next compaction
    Listener listener;
    bool addedDuringInvoke = false;
  };

  void Compact() {
    if (m_invokeDepth == 0) {
      std::erase_if(m_entries, [](const std::unique_ptr<Entry>& entry) { return entry->handle == 0; });
    }
  }

  std::vector<std::unique_ptr<Entry>> m_entries;
  Handle m_nextHandle = 1;
  int m_invokeDepth = 0;
};

} // namespace engine
