// The bus: who is called, in which order, when listeners change the list during a send; a failing listener
// ending its send; and the game's Send forwarding to its one instance.
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/frame/Send.h"

namespace game {
namespace {

// A bus of its own for each test, with the same rules as Send.
class TestBus : public BaseSend<SendType, TestBus> {
public:
  // Public, so that each World can own a bus and no listener carries over from one test to the
  // next.
  TestBus() = default;
  // Supplies the readable type name, such as GoldChange in the failure logs expected below.
  static std::string_view MsgTypeName(SendType _type) { return SendTypeName(_type); }
};

// A receiver that records its name in the shared call list, then runs its action.
struct Probe {
  // _calls may be left null here, but must be set before a handler runs, since both handlers write
  // through it. World sets it for its own probes.
  explicit Probe(std::string _name, std::vector<std::string>* _calls = nullptr)
      : name(std::move(_name)), calls(_calls) {}

  std::string name;
  std::vector<std::string>* calls = nullptr;
  // Empty means the probe only records its call. A test may set or clear it between sends.
  std::function<void(const MsgArgs&)> action;
  std::function<void(const MsgArgs&)> mapAction;

  void OnGoldChange(const MsgArgs& _objs) {
    // Recorded before the action runs, so a listener that throws, or that starts a nested send,
    // still shows in the order at the point it was called.
    calls->push_back(name);
    if (action) {
      action(_objs);
    }
  }
  void OnMapChange(const MsgArgs& _objs) {
    // The suffix tells the two handlers of one probe apart in the record.
    calls->push_back(name + "(map)");
    if (mapAction) {
      mapAction(_objs);
    }
  }
};

// Five probes, a bus, and the record of one send.
struct World {
  // The probes keep a pointer to this World's own call list, so a World must stay where it was
  // made: a copy's probes would write to the first one's list.
  World() {
    for (Probe* probe : {&a, &b, &c, &d, &e}) {
      probe->calls = &calls;
    }
  }
  // A listener is the pair of receiver and handler. Unregister builds the pair afresh, so the bus
  // must match it by value.
  void Register(Probe& probe) { bus.BaseRegisterMsg(SendType::GoldChange, {&probe, &Probe::OnGoldChange}); }
  void Unregister(Probe& probe) { bus.BaseUnregisterMsg(SendType::GoldChange, {&probe, &Probe::OnGoldChange}); }
  void RegisterMap(Probe& probe) { bus.BaseRegisterMsg(SendType::MapChange, {&probe, &Probe::OnMapChange}); }
  // Who was called since the record was last cleared, in order: "A B C".
  std::string Called() const {
    std::string order;
    for (const std::string& name : calls) {
      order += order.empty() ? name : " " + name;
    }
    return order;
  }

  TestBus bus;
  std::vector<std::string> calls;
  Probe a{"A"}, b{"B"}, c{"C"}, d{"D"}, e{"E"};
};

struct ListCase {
  const char* name;
  // Runs after A, B, C have registered for GoldChange, in that order, and before the first send.
  void (*arrange)(World& w);
  // Names in the form Called gives, parted by single spaces, for the send made right after
  // arrange.
  const char* firstSend;
  const char* secondSend; // the list the first send left behind
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class SendListTest : public testing::TestWithParam<ListCase> {};

// The actions that arrange installs stay in place for both sends. The second send therefore shows
// the list the first one left, with any listener still on it acting again.
TEST_P(SendListTest, CallsTheListenersOfEachPosition) {
  const ListCase& c = GetParam();
  World w;
  for (Probe* probe : {&w.a, &w.b, &w.c}) {
    w.Register(*probe);
  }
  c.arrange(w);
  w.bus.BaseSendMsg(SendType::GoldChange, {1.0, 101.0});
  EXPECT_EQ(w.Called(), c.firstSend);
  w.calls.clear();
  w.bus.BaseSendMsg(SendType::GoldChange, {1.0, 101.0});
  EXPECT_EQ(w.Called(), c.secondSend);
}

// The cases follow from one rule: a send walks the live list by position and moves on by one after
// each call. In RemoveSelfPassesOverTheNext the list is A B C; A at position 0 removes itself,
// which leaves B C, and position 1 is now C. B is passed over in that send and called in the next.
// A listener added at the end is still reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendListTest,
    testing::Values(
        ListCase{"NothingChanges", [](World&) {}, "A B C", "A B C"},
        ListCase{"DoubleRegistrationKeepsOne",
                 [](World& w) {
                   // A second registration neither adds an entry nor moves the first one: A stays
                   // ahead of B.
                   w.Register(w.a);
                   w.Register(w.c);
                 },
                 "A B C", "A B C"},
        ListCase{"UnregisterOfUnknownListenerDoesNothing",
                 [](World& w) {
                   w.Unregister(w.d);                                                          // never registered
                   w.bus.BaseUnregisterMsg(SendType::MapChange, {&w.a, &Probe::OnGoldChange}); // type without a list
                   w.bus.BaseUnregisterMsg(SendType::GoldChange, {&w.a, &Probe::OnMapChange}); // A's other handler
                 },
                 "A B C", "A B C"},
        ListCase{"SameHandlerOfTwoReceiversIsTwoListeners",
                 [](World& w) {
                   w.Unregister(w.b);                                                        // A and C keep theirs
                   w.bus.BaseRegisterMsg(SendType::GoldChange, {&w.a, &Probe::OnMapChange}); // A's other handler
                 },
                 "A C A(map)", "A C A(map)"},
        ListCase{"AddDuringSendIsCalledInTheSameSend",
                 [](World& w) { w.a.action = [&w](const MsgArgs&) { w.Register(w.d); }; }, "A B C D", "A B C D"},
        ListCase{"RemoveSelfPassesOverTheNext",
                 [](World& w) { w.a.action = [&w](const MsgArgs&) { w.Unregister(w.a); }; }, "A C", "B C"},
        ListCase{"RemoveLaterIsNotCalled", [](World& w) { w.a.action = [&w](const MsgArgs&) { w.Unregister(w.c); }; },
                 "A B", "A B"},
        ListCase{"RemoveEarlierPassesOverTheNext",
                 [](World& w) {
                   // With A B C D, B at position 1 removes A and leaves B C D. Position 2 is then
                   // D, so C is passed over; D is there to show that the send goes on.
                   w.Register(w.d);
                   w.b.action = [&w](const MsgArgs&) { w.Unregister(w.a); };
                 },
                 "A B D", "B C D"},
        ListCase{"ListShorterThanNextPositionEndsTheSend",
                 [](World& w) {
                   // With A B C D, C at position 2 removes A and B and leaves C D. The next
                   // position, 3, lies past the end of a list of two, so the send ends and D is
                   // not called.
                   w.Register(w.d);
                   w.c.action = [&w](const MsgArgs&) {
                     w.Unregister(w.a);
                     w.Unregister(w.b);
                   };
                 },
                 "A B C", "C D"},
        ListCase{"NestedSendOfAnotherTypeRunsFirst",
                 [](World& w) {
                   // E listens to MapChange only, so its place between B and C shows that the
                   // nested send finishes before B's handler returns.
                   w.RegisterMap(w.e);
                   w.b.action = [&w](const MsgArgs&) { w.bus.BaseSendMsg(SendType::MapChange, MsgArgs::Empty()); };
                 },
                 "A B E(map) C", "A B E(map) C"},
        ListCase{"NestedSendOfTheSameTypeHasItsOwnPosition",
                 [](World& w) {
                   // done stops B from sending again without end. The outer send calls A and B,
                   // the nested one runs A B C from its own position 0, and then the outer one
                   // goes on to C. The flag lives in the stored lambda and stays true, so the
                   // second send is a plain A B C.
                   w.b.action = [&w, done = false](const MsgArgs& _objs) mutable {
                     if (!done) {
                       done = true;
                       w.bus.BaseSendMsg(SendType::GoldChange, _objs);
                     }
                   };
                 },
                 "A B A B C C", "A B C"}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(SendFailureTest, FailingListenerEndsTheSendAndReachesTheSender) {
  World w;
  for (Probe* probe : {&w.a, &w.b, &w.c}) {
    w.Register(*probe);
  }
  w.b.action = [](const MsgArgs& _objs) { (void)_objs.Get<float>(0); }; // GoldChange carries doubles
  engine::LogCapture log;

  EXPECT_THROW(w.bus.BaseSendMsg(SendType::GoldChange, {1.5, 101.0}), MsgError);

  EXPECT_EQ(w.Called(), "A B");
  // One failure gives one line: the failing send logs it before the error goes on to the sender.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].message, "SendMsg GoldChange: the listener at position 1 (of 3) failed: message value 0 "
                                    "read as float, but it is double 1.5; the send stops here and the error goes "
                                    "back to the sender");
  // The bus is whole afterwards.
  w.b.action = nullptr;
  w.calls.clear();
  w.bus.BaseSendMsg(SendType::GoldChange, {1.5, 101.0});
  EXPECT_EQ(w.Called(), "A B C");
}

// D fails in the MapChange send, which stops before E, logs, and lets the error out through B's
// handler. To the GoldChange send that is a failure of B at position 1, so it logs as well and
// stops before C. The inner line comes first.
TEST(SendFailureTest, FailureInNestedSendEndsBothSends) {
  World w;
  for (Probe* probe : {&w.a, &w.b, &w.c}) {
    w.Register(*probe);
  }
  w.RegisterMap(w.d);
  w.RegisterMap(w.e);
  w.b.action = [&w](const MsgArgs&) { w.bus.BaseSendMsg(SendType::MapChange, MsgArgs::Empty()); };
  w.d.mapAction = [](const MsgArgs& _objs) { (void)_objs.Get<std::int32_t>(0); }; // MapChange carries nothing
  engine::LogCapture log;

  EXPECT_THROW(w.bus.BaseSendMsg(SendType::GoldChange, {1.0, 101.0}), MsgError);

  EXPECT_EQ(w.Called(), "A B D(map)");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].message, "SendMsg MapChange: the listener at position 0 (of 2) failed: message value 0 "
                                    "read, but the message holds only 0 values; the send stops here and the error "
                                    "goes back to the sender");
  EXPECT_TRUE(log.Lines()[1].message.starts_with("SendMsg GoldChange: the listener at position 1 (of 3) failed: "
                                                 "message value 0 read, but the message holds only 0 values"));
}

// A receiver that belongs to a scene object, unlike the plain Probe, so the bus can tell when it
// has been destroyed.
class ReceiverComponent : public engine::Component {
public:
  std::vector<std::string>* calls = nullptr;
  void OnGoldChange(const MsgArgs&) { calls->push_back("component"); }
};

TEST(SendFailureTest, ListenerOfDestroyedSceneObjectIsRefusedNotCalled) {
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  World w;
  engine::GameObject& object = scene.CreateGameObject("receiver");
  // The object owns the component, so this reference is dead once the object is destroyed and must
  // not be used after that.
  auto& component = object.AddComponent<ReceiverComponent>();
  component.calls = &w.calls;
  w.Register(w.a);
  w.bus.BaseRegisterMsg(SendType::GoldChange, {&component, &ReceiverComponent::OnGoldChange});
  w.Register(w.c);
  w.bus.BaseSendMsg(SendType::GoldChange, {1.0, 101.0});
  EXPECT_EQ(w.Called(), "A component C");

  scene.DestroyImmediate(&object); // without unregistering: a fault of the receiver's owner
  engine::LogCapture log;
  w.calls.clear();
  EXPECT_THROW(w.bus.BaseSendMsg(SendType::GoldChange, {1.0, 101.0}), MsgError);
  // A stands before the dead receiver and is called; the refusal at position 1 ends the send like
  // any other failure, so C is not reached.
  EXPECT_EQ(w.Called(), "A");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SendMsg GoldChange: the listener at position 1 (of 3) failed: "
                                                    "its receiver has been destroyed"));
  // Reset before the local scene goes out of scope, so later tests find no pointer to it.
  engine::Scene::SetActive(nullptr);
}

// The game's bus, through its static operations (it is process-wide, so the test leaves it as it found it).
TEST(SendGlobalTest, OneHandlerOnTwoTypesAndTheValuesEveryListenerSees) {
  std::vector<std::string> calls;
  // There is no World here, so the probes get their call list through the constructor.
  Probe window{"Window", &calls};
  Probe view{"View", &calls};
  const MsgArgs* seenByView = nullptr;
  double goldSeenByView = 0;
  view.action = [&](const MsgArgs& _objs) {
    seenByView = &_objs;
    goldSeenByView = _objs.Get<double>(1);
  };
  Send::RegisterMsg(SendType::GoldChange, {&view, &Probe::OnGoldChange});
  Send::RegisterMsg(SendType::MapChange, {&window, &Probe::OnMapChange});
  // The same pair on a second type. Removing it from MapChange below must leave this registration
  // alone, which the later "Window(map)" call proves.
  Send::RegisterMsg(SendType::GoldChange, {&window, &Probe::OnMapChange});

  Send::UnregisterMsg(SendType::MapChange, {&window, &Probe::OnMapChange});
  Send::SendMsg(SendType::MapChange, MsgArgs::Empty());
  EXPECT_TRUE(calls.empty());
  // A named message, so that its address can be compared with the one the listener saw: the values
  // are passed on by reference, not copied.
  const MsgArgs gold{25.0, 125.0};
  Send::SendMsg(SendType::GoldChange, gold);
  EXPECT_EQ(calls, (std::vector<std::string>{"View", "Window(map)"}));
  EXPECT_EQ(seenByView, &gold);
  EXPECT_EQ(goldSeenByView, 125.0);

  // A type nobody registered for: nothing happens, and no list is made for it.
  Send::SendMsg(SendType::OpenIncomeBoost, MsgArgs::Empty());
  EXPECT_FALSE(Send::Instance().HasList(SendType::OpenIncomeBoost));

  // Both probes are locals while the bus outlives the test, so a registration left behind would
  // point at a dead receiver.
  Send::UnregisterMsg(SendType::GoldChange, {&view, &Probe::OnGoldChange});
  Send::UnregisterMsg(SendType::GoldChange, {&window, &Probe::OnMapChange});
  EXPECT_TRUE(Send::Instance().HasList(SendType::MapChange)); // lists stay once made
  EXPECT_EQ(Send::Instance().ListenerCount(SendType::MapChange), 0u);
  EXPECT_EQ(Send::Instance().ListenerCount(SendType::GoldChange), 0u);
}

TEST(SendTypeTest, NamesAndNumbers) {
  EXPECT_EQ(kSendTypeNames.front().first, SendType::TimeUpdate);
  EXPECT_EQ(static_cast<int>(SendType::ShowTipGold), 39);
  // The table is dense and in order of number: entry i holds the type numbered i + 1, so entry 0
  // is TimeUpdate with number 1. A type added out of order or with a gap fails here.
  for (std::size_t i = 0; i < kSendTypeNames.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(kSendTypeNames[i].first), i + 1) << kSendTypeNames[i].second;
  }
  EXPECT_EQ(SendTypeName(SendType::SignChane), "SignChane");
  EXPECT_EQ(SendTypeName(SendType::ProductMoveComplete), "ProductMoveComplete");
  // 0 lies just below the first type, so it has no name and gives an empty text rather than an
  // error.
  EXPECT_EQ(SendTypeName(static_cast<SendType>(0)), "");
}

} // namespace
} // namespace game
