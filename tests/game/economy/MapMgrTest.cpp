// The map manager: start-up, the speed factor and its two sources, the income boost, tip gold, background
// income, map changes and the new-worker flags, as sequences of frames.
#include "EconomyFixture.h"
#include "engine/core/Log.h"
#include "game/scene/CameraCtrl.h"

namespace game::testing_economy {
namespace {

// Steers the map manager with messages or direct calls, advances simulated frames and checks what
// it sends, when and in which order. RunUntil() takes a time on the running clock, not a duration,
// so expected times are sums such as the moment of a tap plus one second. The speed factor comes
// from two separate timers, taps and the speed boost, and several tests overlap them on purpose.
// Income sums are stored in the manager and change on a refresh, so tests trigger one before
// reading them.
class MapMgrTest : public EconomyFixture {
protected:
  MapMgrTest() { StartGame(); }

  static MapMgr& Mgr() { return MapMgr::Instance(); }

  // The values of every RefreshSpeed sent, in order.
  static std::vector<float> Speeds(const MessageLog& log) {
    std::vector<float> speeds;
    for (const auto& message : log.Of(SendType::RefreshSpeed)) {
      speeds.push_back(message.args.Get<float>(0));
    }
    return speeds;
  }
};

TEST_F(MapMgrTest, StartsOnMapOneWithoutBoosts) {
  EXPECT_EQ(Mgr().CurMapId(), 1);
  // Comparing addresses shows that the manager hands out the map object itself and not a copy.
  EXPECT_EQ(&Mgr().GetCurMapInfo(), &Map(1));
  EXPECT_EQ(Mgr().MapDic().size(), 2u);
  EXPECT_EQ(Mgr().BoostSpeed(), 1.0f);
  EXPECT_EQ(Mgr().IncomeBoostMul(), 1.0f);
  EXPECT_FALSE(Mgr().BoostOpen());
  EXPECT_FALSE(Mgr().IncomeOpen());
  EXPECT_EQ(Mgr().GetMapInfoByID(3), nullptr);
}

// The second tap at 0.8 s restarts the one-second timer, so the speed drops at 1.8 s and not at
// 1.0 s. Each tap sends 2 even if the speed is already 2.
TEST_F(MapMgrTest, TapsKeepTheSpeedUpForOneSecondAfterTheLast) {
  MessageLog log{SendType::RefreshSpeed};
  Send::SendMsg(SendType::PointerDown, MsgArgs::Empty());
  RunUntil(0.8);
  EXPECT_EQ(Mgr().BoostSpeed(), 2.0f);
  Send::SendMsg(SendType::PointerDown, MsgArgs::Empty());
  RunUntil(1.8 - kFrame);
  EXPECT_EQ(Mgr().BoostSpeed(), 2.0f);
  RunUntil(1.8 + 2 * kFrame);
  EXPECT_EQ(Mgr().BoostSpeed(), 1.0f);
  EXPECT_EQ(Speeds(log), (std::vector<float>{2, 2, 1}));
  EXPECT_NEAR(log.Times(SendType::RefreshSpeed).back(), 1.8, 2 * kFrame);
}

// The tap runs out near 11 s, while the boost has most of its 180 s left. Its end sends the speed
// that still applies, 2, and not 1. The two sources don't multiply to 4.
TEST_F(MapMgrTest, TapDuringTheSpeedBoostEndsAtTwo) {
  MessageLog log{SendType::RefreshSpeed, SendType::SpeedBoostOpen};
  Send::SendMsg(SendType::OpenBoost, MsgArgs::Empty());
  RunUntil(10.0);
  Mgr().ClickSpeedUp();
  RunUntil(12.0);
  EXPECT_EQ(Mgr().BoostSpeed(), 2.0f);
  EXPECT_EQ(Speeds(log), (std::vector<float>{2, 2, 2})) << "boost, tap, tap's end";
  EXPECT_EQ(Mgr().GetSpeedBoostTime(), 168);
}

// The two ends differ: a tap's end looks at whether the boost is still on, but the boost's end
// sets 1 without looking at the tap. Here the boost ends at 180 s and the tap made at 179.5 s ends
// at 180.5 s.
TEST_F(MapMgrTest, SpeedBoostEndingDuringATapDropsToOneAtOnce) {
  MessageLog log{SendType::RefreshSpeed, SendType::SpeedBoostOpen};
  Send::SendMsg(SendType::OpenBoost, MsgArgs::Empty());
  RunUntil(179.5);
  Mgr().ClickSpeedUp();
  RunUntil(180.0 + 2 * kFrame);
  EXPECT_EQ(Mgr().BoostSpeed(), 1.0f) << "the tap speed-up is still running";
  EXPECT_TRUE(Mgr().ClickBoostOpen());
  RunUntil(181.0);
  // Two messages from opening the boost, one from the tap, two from the boost's end and one from
  // the tap's end.
  ASSERT_EQ(log.messages.size(), 6u);
  const std::vector<float> speeds = Speeds(log);
  EXPECT_EQ(speeds, (std::vector<float>{2, 2, 1, 1}));
  // Boost end: RefreshSpeed (1) then SpeedBoostOpen (false) in the same frame.
  EXPECT_EQ(log.messages[3].type, SendType::RefreshSpeed);
  EXPECT_EQ(log.messages[4].type, SendType::SpeedBoostOpen);
  EXPECT_FALSE(log.messages[4].args.Get<bool>(0));
  EXPECT_EQ(log.messages[3].time, log.messages[4].time);
  EXPECT_NEAR(log.messages[5].time, 180.5, 2 * kFrame) << "the tap's own end sends 1 again";
}

// A second boost replaces the remaining time and doesn't add to it: opened at 100 s it ends at 280
// s, not at 360 s. It announces itself as open again, hence three messages.
TEST_F(MapMgrTest, SecondBoostRestartsTheFullTime) {
  MessageLog log{SendType::SpeedBoostOpen};
  Send::SendMsg(SendType::OpenBoost, MsgArgs::Empty());
  RunUntil(100.0);
  Send::SendMsg(SendType::OpenBoost, MsgArgs::Empty());
  EXPECT_EQ(Mgr().GetSpeedBoostTime(), 180);
  RunUntil(279.0);
  EXPECT_TRUE(Mgr().BoostOpen());
  RunUntil(281.0);
  EXPECT_FALSE(Mgr().BoostOpen());
  const auto messages = log.Of(SendType::SpeedBoostOpen);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_TRUE(messages[0].args.Get<bool>(0));
  EXPECT_TRUE(messages[1].args.Get<bool>(0));
  EXPECT_FALSE(messages[2].args.Get<bool>(0));
  EXPECT_NEAR(messages[2].time, 280.0, 2 * kFrame);
}

TEST_F(MapMgrTest, IncomeBoostDoublesTheWorkersPayFor180Seconds) {
  PlaceWorker(Map(1), 1, 1, 2);
  // Placing a worker through the fixture leaves the stored sums alone, so they need a refresh
  // before the value can serve as a baseline.
  Mgr().RefreshPerSecondIncome();
  const double perSecond = Mgr().PerSecondIncome();
  MessageLog log{SendType::IncomeBoostOpen};
  Send::SendMsg(SendType::OpenIncomeBoost, MsgArgs::Empty());
  EXPECT_EQ(Mgr().IncomeBoostMul(), 2.0f);
  Mgr().RefreshPerSecondIncome();
  EXPECT_EQ(Mgr().PerSecondIncome(), perSecond) << "the income per second leaves the boost out";
  RunUntil(90.5);
  EXPECT_EQ(Mgr().GetIncomeBoostTime(), 89) << "180 - 90.5, truncated";
  RunUntil(180.0 + 2 * kFrame);
  EXPECT_EQ(Mgr().IncomeBoostMul(), 1.0f);
  const auto messages = log.Of(SendType::IncomeBoostOpen);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[0].args.Get<bool>(0));
  EXPECT_FALSE(messages[1].args.Get<bool>(0));
}

// The timer stands still while the offer is open. That is why ten more minutes bring no second
// message.
TEST_F(MapMgrTest, TipGoldComesAfter60SecondsThenWaitsForTheOfferToClose) {
  MessageLog log{SendType::ShowTipGold};
  RunUntil(59.9);
  EXPECT_EQ(log.Count(SendType::ShowTipGold), 0);
  RunUntil(60.1);
  ASSERT_EQ(log.Count(SendType::ShowTipGold), 1);
  EXPECT_TRUE(Mgr().IsShowTipGold());
  RunUntil(660.0); // the offer left open for ten minutes
  EXPECT_EQ(log.Count(SendType::ShowTipGold), 1);
}

// The restart value is chosen when an offer is shown, but counting goes on when it is closed.
// Shown within the first 300 s, it leaves 180 - 120 = 60 s to wait; shown later, it leaves the
// full 180 s.
TEST_F(MapMgrTest, TipGoldRestartsAt120InTheOpeningPhaseAndAt0After) {
  MessageLog log{SendType::ShowTipGold};
  RunUntil(60.1); // shown within the first 300 s: the timer restarts at 120 of 180
  Mgr().SetShowTipGold(false);
  RunUntil(200.0);
  ASSERT_EQ(log.Count(SendType::ShowTipGold), 2);
  EXPECT_NEAR(log.Times(SendType::ShowTipGold)[1], 60.1 + 60.0, 2 * kFrame) << "60 s after the close";
  RunUntil(400.0);             // the second offer stays open past the opening phase,
  Mgr().SetShowTipGold(false); // but was shown within it: 60 s again
  RunUntil(470.0);
  ASSERT_EQ(log.Count(SendType::ShowTipGold), 3);
  EXPECT_NEAR(log.Times(SendType::ShowTipGold)[2], 460.0, 2 * kFrame);
  Mgr().SetShowTipGold(false); // shown after 300 s: the timer restarted at 0
  RunUntil(700.0);
  ASSERT_EQ(log.Count(SendType::ShowTipGold), 4);
  EXPECT_NEAR(log.Times(SendType::ShowTipGold)[3], 470.0 + 180.0, 2 * kFrame);
  // GameTime() counts the opening phase down, so 0 or less means that the phase is over.
  EXPECT_LE(Mgr().GameTime(), 0.0f);
}

TEST_F(MapMgrTest, BackgroundIncomePaysTheOtherMapsEverySecond) {
  // Map 1 earns 10 per second: S = 4 * 25 + 4 * 5 = 120 over a 12 s turn.
  for (int pole = 1; pole <= 4; ++pole) {
    PlaceWorker(Map(1), pole, 1, 3);
    PlaceWorker(Map(1), pole + 4, 1, 2);
  }
  Map(2).SetLevel(1);
  Mgr().ChangeMap(2);
  // Refreshed after the change, because which maps count as the others depends on the current one.
  // Map 2 has no workers, so the total equals map 1's 10.
  Mgr().RefreshPerSecondIncome();
  EXPECT_EQ(Mgr().OtherPerSecondIncome(), 10.0);
  EXPECT_EQ(Mgr().PerSecondIncome(), 10.0);
  MessageLog log{SendType::GoldChange};
  RunUntil(10.0);
  const auto payouts = log.Of(SendType::GoldChange);
  // A payout takes 62 frames, as explained below, so the 600 frames of 10 s hold nine full
  // intervals.
  ASSERT_GE(payouts.size(), 9u);
  for (const auto& payout : payouts) {
    EXPECT_EQ(payout.args.Get<double>(0), 10.0);
  }
  // The timer must pass 1 s before the next frame pays: 60 frames of 1/60 s sum to just below 1 in float.
  EXPECT_NEAR(payouts[1].time - payouts[0].time, 1.0 + 2 * kFrame, kFrame / 2);

  Mgr().ChangeMap(1);
  // Cleared so that the last payout read below was made after the return to map 1.
  log.Clear();
  RunUntil(13.0);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back().args.Get<double>(0), 10.0) << "the old sums until the next refresh";
  // A worker change makes the manager refresh its sums. Map 1 is now the current map and map 2
  // earns nothing, so the others' income becomes 0.
  Send::SendMsg(SendType::AnimalChange, MsgArgs::Empty());
  EXPECT_EQ(Mgr().OtherPerSecondIncome(), 0.0);
  log.Clear();
  RunUntil(15.0);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back().args.Get<double>(0), 0.0) << "a payout of 0 still assigns the balance";
}

TEST_F(MapMgrTest, UpgradesRefreshTheIncomeSums) {
  Wallet().SetGold(1000);
  PlaceWorker(Map(1), 1, 1, 1);
  // Still 0 although a worker stands on the map: nothing has refreshed the sums yet. The upgrade
  // does so itself, and its first level doubles the pay of 1 per 12 s turn.
  EXPECT_EQ(Mgr().PerSecondIncome(), 0.0);
  Map(1).GetUpgradeInfo(UpgradeType::Income).Upgrade(false);
  EXPECT_NEAR(Mgr().PerSecondIncome(), 2.0 / 12.0, 1e-12);
}

TEST_F(MapMgrTest, ChangingMapsStoresTheIdMovesTheCameraAndResendsTheSpeed) {
  Map(2).SetLevel(2);
  // With floors 1 and 2 open, floor 3 is the first locked one, which together with map level 2
  // decides the camera limit checked below.
  Map(2).GetFloorInfo(1).SetLevel(1);
  Map(2).GetFloorInfo(2).SetLevel(1);
  MessageLog log{SendType::MapChange, SendType::RefreshSpeed};
  Mgr().ClickSpeedUp();
  // Drops the tap's own RefreshSpeed, so the two messages left come from ChangeMap(): the map
  // change first, then the speed, still 2 because no frame has run since the tap.
  log.Clear();
  Mgr().ChangeMap(2);
  EXPECT_EQ(m_store->GetInt("Current_Map_ID_Key"), 2);
  EXPECT_TRUE(Map(2).IsCurMap());
  ASSERT_EQ(log.messages.size(), 2u);
  EXPECT_EQ(log.messages[0].type, SendType::MapChange);
  EXPECT_EQ(log.messages[1].args.Get<float>(0), 2.0f);
  EXPECT_EQ(CameraCtrl::Instance().Highest(), -20.0f) << "map 2 at level 2 with floor 3 the first locked";
  EXPECT_EQ(CameraCtrl::Instance().TargetPos().y, 0.0f);

  engine::LogCapture capture;
  // An unknown id is refused with an error and the current map stays. A bad id found in the store
  // at start-up falls back to map 1 instead.
  Mgr().ChangeMap(7);
  EXPECT_EQ(Mgr().CurMapId(), 2);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "no map 7"));
}

TEST_F(MapMgrTest, StoredCurrentMapIdThatNamesNoMapShowsMapOne) {
  m_store->SetInt("Current_Map_ID_Key", 7);
  engine::LogCapture capture;
  Restart();
  EXPECT_EQ(Mgr().CurMapId(), 1);
  EXPECT_EQ(&Mgr().GetCurMapInfo(), &Map(1));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "\"Current_Map_ID_Key\" is 7"));
  EXPECT_EQ(m_store->GetInt("Current_Map_ID_Key"), 1) << "written back: the next start is quiet";
  RunUntil(5.0); // and the game plays
}

TEST_F(MapMgrTest, NewWorkerFlagsArePerMap) {
  Map(2).SetLevel(1);
  Mgr().ChangeMap(2);
  EXPECT_TRUE(Mgr().IsNewAnimal(4));
  Mgr().SetNewAnimal(4);
  EXPECT_FALSE(Mgr().IsNewAnimal(4));
  // 9 is the value returned for an absent key, so reading 0 proves that the cleared flag was
  // really written under map 2.
  EXPECT_EQ(m_store->GetInt("Worker_2_4", 9), 0);
  EXPECT_TRUE(Mgr().IsNewAnimal(5));
  Mgr().ChangeMap(1);
  EXPECT_TRUE(Mgr().IsNewAnimal(4)) << "map 1 keeps its own flag";
}

} // namespace
} // namespace game::testing_economy
