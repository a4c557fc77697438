// BaseSend: a synchronous message bus over a message-type enumeration T, for the concrete bus class K (the
// game's one bus is Send, Send.h). K supplies `static std::string_view MsgTypeName(T)` for its log lines.
//
// broadcastTable maps each message type to its listeners in registration order. A type's list is created by
// the first registration for it and then stays, empty or not. Register appends a listener unless an equal one
// (BroadcastCallBack.h) is already there; unregister removes the equal one if there is one; neither says
// anything otherwise.
//
// Send calls the listeners of the type one by one, by position, synchronously, all with the same argument list,
// and returns when the last one has returned. The position starts at 0 and moves on by one after each call; the
// list's length is read again before every call and the send ends when the position reaches it. So, during a
// send, by a listener:
//   - a listener registered for the same type is appended and called later in this same send;
//   - a listener removed from the list makes the ones after it move up one place. When it stood at or before
//     the current position (the listener being called, or an earlier one), the listener just after the
//     current one moves into the current position and is not called in this send (with A, B, C and A
//     removing itself: A and C are called, B is not); a listener removed from after the current position is
//     simply not called. When the list becomes shorter than the next position, the send ends there;
//   - a send of any message (the same or another) runs completely before this one goes on.
// The list is never copied and no change is deferred: it is walked in place, and only the listener about to be
// called is copied onto the stack (a few words), since the call may append to the list (moving its storage) or
// remove the entry being called.
//
// A listener that throws (a value read with the wrong type, MsgArgs.h) ends the send: the error is logged with
// the message type and the listener's position and thrown on to the sender; the remaining listeners are not
// called. The bus stays usable. A listener whose scene-object receiver has been destroyed fails the same way,
// without being called.
//
// No heap allocation per send. A list reserves room for 16 listeners when it is created, so registration
// allocates only on a type's first registration and past that. The run's thread only; no locks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/frame/BroadcastCallBack.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/Singleton.h"

namespace game {

template <class T, class K> class BaseSend : public Singleton<K> {
public:
  void BaseRegisterMsg(T _type, const BroadcastCallBack& _callback) {
    auto [it, created] = broadcastTable.try_emplace(_type);
    std::vector<BroadcastCallBack>& list = it->second;
    if (created) {
      list.reserve(kReservedListeners);
    }
    if (std::find(list.begin(), list.end(), _callback) == list.end()) {
      list.push_back(_callback);
    }
  }

  void BaseUnregisterMsg(T _type, const BroadcastCallBack& _callback) {
    const auto it = broadcastTable.find(_type);
    if (it == broadcastTable.end()) {
      return;
    }
    std::vector<BroadcastCallBack>& list = it->second;
    const auto entry = std::find(list.begin(), list.end(), _callback);
    if (entry != list.end()) {
      list.erase(entry);
    }
  }

  void BaseSendMsg(T _type, const MsgArgs& _objs) {
    const auto it = broadcastTable.find(_type);
    if (it == broadcastTable.end()) {
      return;
    }
    // A map node never moves, and a list is never taken out of the map, so this reference outlives the calls.
    const std::vector<BroadcastCallBack>& list = it->second;
    for (std::size_t position = 0; position < list.size(); ++position) {
      const BroadcastCallBack& listener = list[position];
      if (listener.IsReceiverDestroyed()) {
        LogFailure(_type, position, list.size(), "its receiver has been destroyed");
        throw MsgError("the receiver of the listener at position " + std::to_string(position) + " of " +
                       TypeText(_type) + " has been destroyed");
      }
      const BroadcastCallBack::Target target = listener.GetTarget();
      try {
        target.Invoke(_objs);
      } catch (const std::exception& error) {
        LogFailure(_type, position, list.size(), error.what());
        throw;
      } catch (...) {
        LogFailure(_type, position, list.size(), "unknown error");
        throw;
      }
    }
  }

  // The number of listeners registered for the type (0 when it has no list).
  [[nodiscard]] std::size_t ListenerCount(T _type) const {
    const auto it = broadcastTable.find(_type);
    return it == broadcastTable.end() ? 0 : it->second.size();
  }
  // True once the type has a list, even an empty one.
  [[nodiscard]] bool HasList(T _type) const { return broadcastTable.contains(_type); }
  // Expires when the bus goes: what a subscription table (MsgSubscriptions.h) watches, so one that outlives
  // the bus removes nothing from it.
  [[nodiscard]] std::weak_ptr<const void> Life() const { return m_life; }

protected:
  BaseSend() = default;
  ~BaseSend() = default;

private:
  static constexpr std::size_t kReservedListeners = 16;

  // The type's name, or its number when it has none.
  static std::string TypeText(T _type) {
    const std::string_view name = K::MsgTypeName(_type);
    return name.empty() ? std::to_string(static_cast<long long>(_type)) : std::string(name);
  }

  static void LogFailure(T _type, std::size_t position, std::size_t count, std::string_view error) {
    engine::Log::Error("SendMsg " + TypeText(_type) + ": the listener at position " + std::to_string(position) +
                       " (of " + std::to_string(count) + ") failed: " + std::string(error) +
                       "; the send stops here and the error goes back to the sender");
  }

  std::map<T, std::vector<BroadcastCallBack>> broadcastTable;
  std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

} // namespace game
