#include "game/frame/MsgSubscriptions.h"

#include <algorithm>

namespace game {

void MsgSubscriptions::Subscribe(std::initializer_list<Entry> entries) {
  Send& bus = Send::Instance();
  if (&bus != m_bus || m_busLife.expired()) {
    Unsubscribe(); // entries of a bus that went (or of another run's) are not this bus's to remove
    m_bus = &bus;
    m_busLife = bus.Life();
  }
  for (const Entry& entry : entries) {
    bus.BaseRegisterMsg(entry.type, entry.callback);
    const bool held = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& other) {
      return other.type == entry.type && other.callback == entry.callback;
    });
    if (!held) {
      m_entries.push_back(entry);
    }
  }
}

void MsgSubscriptions::Unsubscribe() {
  if (m_entries.empty()) {
    return;
  }
  if (!m_busLife.expired()) {
    for (const Entry& entry : m_entries) {
      m_bus->BaseUnregisterMsg(entry.type, entry.callback);
    }
  }
  m_entries.clear();
}

} // namespace game
