// A listener's subscription table: registered in table order, removed by Unsubscribe or when its owner goes,
// and harmless once the bus itself has gone (the end of a run).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/frame/GameContext.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/frame/Send.h"

namespace game {
namespace {

std::vector<std::string> g_calls;

struct Listener {
  explicit Listener(std::string _name) : name(std::move(_name)) {}
  void Listen() {
    msgs.Subscribe({
        {SendType::GoldChange, {this, &Listener::OnGoldChange}},
        {SendType::MapChange, {this, &Listener::OnMapChange}},
        {SendType::GoldChange, {this, &Listener::OnGoldAgain}},
    });
  }
  void OnGoldChange(const MsgArgs&) { g_calls.push_back(name + ".gold"); }
  void OnGoldAgain(const MsgArgs&) { g_calls.push_back(name + ".gold2"); }
  void OnMapChange(const MsgArgs&) { g_calls.push_back(name + ".map"); }

  std::string name;
  MsgSubscriptions msgs;
};

std::vector<std::string> SendBoth() {
  g_calls.clear();
  Send::SendMsg(SendType::GoldChange, MsgArgs::Empty());
  Send::SendMsg(SendType::MapChange, MsgArgs::Empty());
  return g_calls;
}

using Calls = std::vector<std::string>;

TEST(MsgSubscriptionsTest, ATableListensInItsOrderUntilItStops) {
  Listener a("A");
  Listener b("B");
  a.Listen();
  b.Listen();
  a.Listen(); // again, as a window opened twice: nothing is added
  EXPECT_EQ(SendBoth(), (Calls{"A.gold", "A.gold2", "B.gold", "B.gold2", "A.map", "B.map"}));
  EXPECT_EQ(Send::Instance().ListenerCount(SendType::GoldChange), 4u);

  a.msgs.Unsubscribe(); // one stop undoes both subscriptions
  EXPECT_FALSE(a.msgs.Holds());
  EXPECT_EQ(SendBoth(), (Calls{"B.gold", "B.gold2", "B.map"}));

  a.Listen(); // listening again puts A after B
  EXPECT_EQ(SendBoth(), (Calls{"B.gold", "B.gold2", "A.gold", "A.gold2", "B.map", "A.map"}));
}

TEST(MsgSubscriptionsTest, AnOwnerThatGoesTakesItsListenersWithIt) {
  Listener b("B");
  {
    Listener a("A");
    a.Listen();
    b.Listen();
  }
  EXPECT_EQ(SendBoth(), (Calls{"B.gold", "B.gold2", "B.map"}));
}

TEST(MsgSubscriptionsTest, AListenerDuringASendMayStopItself) {
  struct SelfStopping {
    void OnGoldChange(const MsgArgs&) {
      g_calls.push_back("stop");
      msgs.Unsubscribe();
    }
    MsgSubscriptions msgs;
  } stopping;
  Listener b("B");
  stopping.msgs.Subscribe({{SendType::GoldChange, {&stopping, &SelfStopping::OnGoldChange}}});
  b.Listen();
  // The bus's rule for a listener that removes itself: the one after it moves into its place this send.
  EXPECT_EQ(SendBoth(), (Calls{"stop", "B.gold2", "B.map"}));
  EXPECT_EQ(SendBoth(), (Calls{"B.gold", "B.gold2", "B.map"}));
}

TEST(MsgSubscriptionsTest, ATableThatOutlivesTheBusRemovesNothing) {
  auto a = std::make_unique<Listener>("A");
  a->Listen();
  GameContext::Current().Clear(); // the end of the run: the bus goes with the other managers
  a.reset();                      // must not reach into the bus that went
  EXPECT_FALSE(Send::Instance().HasList(SendType::GoldChange)); // a new bus, untouched
}

} // namespace
} // namespace game
