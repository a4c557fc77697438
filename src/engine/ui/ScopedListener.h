// ScopedListener: a listener added to a widget's event (UiEvent.h) that removes itself when it goes.
//
// Button::AddScopedListener and EventTrigger::AddScopedListener hand one out. Keep it as a member of the
// view that listens: when the view goes, so does the listener, and no handle has to be removed by hand.
// It may outlive the widget (nothing to remove then), be moved (the listener follows), be reset early
// (Reset, or assigning an empty one), and be reset by its own listener during the call (UiEvent.h says what
// happens then). An empty one (default-made, or from a missing widget) removes nothing. The run's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
// The listener list of a UiEvent, seen without its argument types.
class ListenerList {
public:
  virtual void Remove(std::uint32_t handle) = 0;

protected:
  ~ListenerList() = default;
};
} // namespace detail

class ScopedListener {
public:
  ScopedListener() = default;
  ScopedListener(std::weak_ptr<detail::ListenerList> list, std::uint32_t handle)
      : m_list(std::move(list)), m_handle(handle) {}
  ~ScopedListener() { Reset(); }
  ScopedListener(const ScopedListener&) = delete;
  ScopedListener& operator=(const ScopedListener&) = delete;
  ScopedListener(ScopedListener&& other) noexcept
      : m_list(std::move(other.m_list)), m_handle(std::exchange(other.m_handle, 0)) {}
  ScopedListener& operator=(ScopedListener&& other) noexcept {
    if (this != &other) {
      Reset();
      m_list = std::move(other.m_list);
      m_handle = std::exchange(other.m_handle, 0);
    }
    return *this;
  }

  // Removes the listener now (if its event is still there); the handle is empty afterwards.
  void Reset() {
    const std::uint32_t handle = std::exchange(m_handle, 0);
    if (handle != 0) {
      if (const std::shared_ptr<detail::ListenerList> list = m_list.lock()) {
        list->Remove(handle);
      }
    }
    m_list.reset();
  }
  // Holds a listener (it may still have lost its widget).
  [[nodiscard]] bool Holds() const { return m_handle != 0; }

private:
  std::weak_ptr<detail::ListenerList> m_list;
  std::uint32_t m_handle = 0; // 0: empty
};

} // namespace engine
