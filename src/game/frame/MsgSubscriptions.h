// MsgSubscriptions: one listener's table of bus subscriptions (Send.h), written once and removed when its
// owner goes. The bus twin of engine::ScopedListener.
//
// Keep it as a member of the object that listens and subscribe in one statement, the table in the order the
// listeners must be registered in:
//   m_msgs.Subscribe({
//       {SendType::GoldChange, {this, &MainWindow::OnGoldChange}},
//       {SendType::MapChange, {this, &MainWindow::OnMapChange}},
//   });
//   m_msgs.Unsubscribe(); // where the listener stops (ClearMsg, OnDestroy); the destructor does it too
//
// Rules:
//   - Subscribe registers each entry on the run's bus, in table order, with the bus's own rules (BaseSend.h):
//     an entry equal to a registered listener adds nothing. Subscribing again adds what is new to the table.
//   - Unsubscribe unregisters every entry, in table order, and empties the table; with an empty table it does
//     nothing. Both may be called during a send, with the bus's rules for changes during a send.
//   - The destructor unsubscribes, unless the bus has already gone (the end of a run, when the game context
//     goes newest first): then there is nothing to remove, and the bus is not asked for again.
//   - Not copyable or movable: the entries name their owner. The run's thread only.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "game/frame/BroadcastCallBack.h"
#include "game/frame/Send.h"
#include "game/frame/SendType.h"

namespace game {

class MsgSubscriptions {
public:
  struct Entry {
    SendType type;
    BroadcastCallBack callback;
  };

  MsgSubscriptions() = default;
  ~MsgSubscriptions() { Unsubscribe(); }
  MsgSubscriptions(const MsgSubscriptions&) = delete;
  MsgSubscriptions& operator=(const MsgSubscriptions&) = delete;

  void Subscribe(std::initializer_list<Entry> entries);
  void Unsubscribe();
  // True while the table holds entries.
  [[nodiscard]] bool Holds() const { return !m_entries.empty(); }

private:
  Send* m_bus = nullptr;               // the bus the entries are registered on; not owned
  std::weak_ptr<const void> m_busLife; // expires when that bus goes
  std::vector<Entry> m_entries;
};

} // namespace game
