#include "engine/core/RunSlots.h"

#include <atomic>

namespace engine {

RunSlots::SlotId RunSlots::NewSlot() {
  static constinit std::atomic<SlotId> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void RunSlots::Store(SlotId slot, void* object, Deleter destroy) {
  if (slot >= m_objects.size()) {
    m_objects.resize(slot + 1, nullptr);
  }
  m_objects[slot] = object;
  m_created.push_back({slot, destroy});
}

void RunSlots::Clear() {
  while (!m_created.empty()) {
    const Created newest = m_created.back();
    m_created.pop_back();
    void* object = m_objects[newest.slot];
    m_objects[newest.slot] = nullptr; // a destructor that asks for its own slot gets a new object, not a dying one
    newest.destroy(object);
  }
}

} // namespace engine
