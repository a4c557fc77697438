// Send: the game's one message bus, BaseSend over SendType (the rules of registering, unregistering and
// sending, including what happens when listeners change the list during a send, are in BaseSend.h).
//
// A model that changes writes its new value to the store and then sends, building the values on its stack:
//   Send::SendMsg(SendType::GoldChange, {change, m_gold});
//   Send::SendMsg(SendType::MapChange, MsgArgs::Empty());
// A listener keeps its subscriptions in one table (MsgSubscriptions.h), subscribed in one statement where it
// starts listening (a manager's InitMsg, a window's InitMsg at every opening, a component's Awake) and removed
// where it stops and when it goes:
//   m_msgs.Subscribe({{SendType::GoldChange, {this, &MapViewMgr::OnGoldChange}}});
//   void MapViewMgr::OnGoldChange(const MsgArgs& _objs) { const double gold = _objs.Get<double>(1); ... }
// RegisterMsg and UnregisterMsg are the bus's own calls underneath, for tests and benchmarks of the bus.
// Listeners of a type are called in the order they registered.
//
// The bus is one per run: a manager of the run's game context (Singleton.h), made on first use and destroyed
// with the context at the end of the run (or a test's restart); nothing of it outlives the run or is shared
// with another run. The run's thread only.
#pragma once

#include <string_view>

#include "game/frame/BaseSend.h"
#include "game/frame/BroadcastCallBack.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/SendType.h"

namespace game {

class Send : public BaseSend<SendType, Send> {
public:
  static void RegisterMsg(SendType _type, const BroadcastCallBack& _callback) {
    Instance().BaseRegisterMsg(_type, _callback);
  }
  static void UnregisterMsg(SendType _type, const BroadcastCallBack& _callback) {
    Instance().BaseUnregisterMsg(_type, _callback);
  }
  static void SendMsg(SendType _type, const MsgArgs& _objs) { Instance().BaseSendMsg(_type, _objs); }

  static std::string_view MsgTypeName(SendType _type) { return SendTypeName(_type); }

private:
  friend class Singleton<Send>;
  Send() = default;
};

} // namespace game
