// BroadcastCallBack: one listener of the bus (see Send.h), a handler bound to the object that receives it.
//
// A listener builds it from itself and its handler, as an entry of its subscription table (MsgSubscriptions.h):
//   m_msgs.Subscribe({{SendType::GoldChange, {this, &MainWindow::OnGoldChange}}});
// A handler is a member function `void OnX(const MsgArgs& _objs)` (const or not; it may be virtual or come
// from a base class), or a free or static function of that signature, which has no receiver.
//
// Identity: two listeners are equal when they name the same handler on the same receiver, so a listener made
// again from the same receiver and handler finds the earlier one, and the same handler of two receivers is two
// listeners. A member handler is compared by receiver address and member pointer; when the receiver is a scene
// object (engine::Object), also by that object's identity, so a new object that happens to reuse a dead one's
// address is a different receiver.
//
// Ownership: the receiver is not owned. A listener must be unregistered before its receiver dies (a
// subscription table does it when its owner goes); for scene objects the listener also watches the receiver,
// and the bus refuses to call one that has been destroyed (MsgError) instead of calling into freed memory.
// Copying allocates nothing.
#pragma once

#include <cassert>
#include <concepts>
#include <cstring>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"
#include "game/frame/MsgArgs.h"

namespace game {

class BroadcastCallBack {
public:
  using Function = void (*)(const MsgArgs& _objs);

  // What the bus copies onto its stack and calls: the receiver, the handler and how to call it. Trivially
  // copyable, so a send copies no more than a few words per call.
  class Target {
  public:
    void Invoke(const MsgArgs& _objs) const { m_ops->invoke(*this, _objs); }

  private:
    friend class BroadcastCallBack;
    struct Ops {
      void (*invoke)(const Target& target, const MsgArgs& _objs);
      bool (*sameHandler)(const Target& a, const Target& b);
    };
    // Itanium member-function pointers are two words whatever the class; checked where one is stored.
    static constexpr std::size_t kHandlerSize = 2 * sizeof(void*);

    void* m_receiver = nullptr;
    const Ops* m_ops = nullptr;
    alignas(void*) unsigned char m_handler[kHandlerSize] = {};
  };

  // A free or static function; no receiver.
  BroadcastCallBack(Function handler) { // NOLINT(google-explicit-constructor)
    assert(handler != nullptr);
    Store(handler);
    m_target.m_ops = &kFunctionOps;
  }

  // A member function of `receiver` (or of one of its bases).
  template <class R, class C>
  requires std::derived_from<R, C> BroadcastCallBack(R* receiver, void (C::*handler)(const MsgArgs&)) {
    BindMember<R, C>(receiver, handler);
  }
  template <class R, class C>
  requires std::derived_from<R, C> BroadcastCallBack(R* receiver, void (C::*handler)(const MsgArgs&) const) {
    BindMember<R, C>(receiver, handler);
  }

  bool operator==(const BroadcastCallBack& other) const {
    return m_target.m_ops == other.m_target.m_ops && m_target.m_receiver == other.m_target.m_receiver &&
           m_anchor == other.m_anchor && m_target.m_ops->sameHandler(m_target, other.m_target);
  }

  // True once a scene-object receiver has been destroyed; never for other receivers.
  [[nodiscard]] bool IsReceiverDestroyed() const { return m_anchor != nullptr && m_anchor->target == nullptr; }

  [[nodiscard]] const Target& GetTarget() const { return m_target; }

private:
  template <class Handler> void Store(Handler handler) {
    static_assert(sizeof(Handler) <= Target::kHandlerSize && std::is_trivially_copyable_v<Handler>);
    std::memcpy(m_target.m_handler, &handler, sizeof(Handler));
  }
  template <class Handler> static Handler Load(const Target& target) {
    Handler handler;
    std::memcpy(&handler, target.m_handler, sizeof(Handler));
    return handler;
  }

  template <class R, class C, class Handler> void BindMember(R* receiver, Handler handler) {
    assert(receiver != nullptr && handler != nullptr);
    C* self = receiver;
    m_target.m_receiver = const_cast<void*>(static_cast<const void*>(self));
    Store(handler);
    m_target.m_ops = &kMemberOps<C, Handler>;
    if constexpr (std::derived_from<R, engine::Object>) {
      m_anchor = receiver->Anchor();
    }
  }

  template <class C, class Handler>
  static constexpr Target::Ops kMemberOps{
      [](const Target& target, const MsgArgs& _objs) {
        (static_cast<C*>(target.m_receiver)->*Load<Handler>(target))(_objs);
      },
      [](const Target& a, const Target& b) { return Load<Handler>(a) == Load<Handler>(b); },
  };
  static constexpr Target::Ops kFunctionOps{
      [](const Target& target, const MsgArgs& _objs) { Load<Function>(target)(_objs); },
      [](const Target& a, const Target& b) { return Load<Function>(a) == Load<Function>(b); },
  };

  Target m_target;
  // The scene-object receiver's life, watched (not owned); empty for other receivers.
  std::shared_ptr<engine::detail::ObjectAnchor> m_anchor;
};

} // namespace game
