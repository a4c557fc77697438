// The tutorial's steps and the flying-bonus timer.
#include "EconomyFixture.h"
#include "engine/core/Log.h"

namespace game::testing_economy {
namespace {

// Checks two managers that react to messages and time: the tutorial, a step number that moves
// forward when the matching action is reported, and the flying bonus, a timer that waits while a
// bonus is on show. Each test starts the game itself, because one has to write the stored step
// before the game loads it.
class TutorialAndBoostTest : public EconomyFixture {
protected:
  static TutorialMgr& Tutorial() { return TutorialMgr::Instance(); }
};

TEST_F(TutorialAndBoostTest, StepsAdvanceOnlyByTheirOwnAction) {
  StartGame();
  MessageLog log{SendType::CheckTutorial};
  EXPECT_TRUE(Tutorial().InTutorial(TutorialType::AddWorker));
  Tutorial().NextTutorial(TutorialType::AddPorter); // a porter bought first
  EXPECT_EQ(Tutorial().TutorialID(), 0);
  // Setting the step directly also sends CheckTutorial, which accounts for the 1 at the head of
  // the list below. The three accepted actions add 2, 3 and 4, and the ignored ones add nothing.
  Tutorial().SetTutorialID(1); // the first upgrade press
  Tutorial().NextTutorial(TutorialType::AddPorter);
  Tutorial().NextTutorial(TutorialType::AddPorter); // again: nothing
  Tutorial().NextTutorial(TutorialType::Factory);   // ahead of time: nothing
  Tutorial().NextTutorial(TutorialType::SpeedUp);
  EXPECT_TRUE(Tutorial().InTutorial());
  Tutorial().NextTutorial(TutorialType::Factory);
  EXPECT_FALSE(Tutorial().InTutorial());
  EXPECT_EQ(Tutorial().TutorialID(), 4);
  EXPECT_EQ(m_store->GetInt("TutorialID"), 4);
  std::vector<int> sent;
  for (const auto& message : log.Of(SendType::CheckTutorial)) {
    sent.push_back(static_cast<int>(message.args.Get<TutorialType>(0)));
  }
  EXPECT_EQ(sent, (std::vector<int>{1, 2, 3, 4}));
}

// A stored step is limited to 0 to 4, where 4 means finished: 9 becomes 4 and -2 becomes 0, each
// with a warning.
TEST_F(TutorialAndBoostTest, StoredStepsAfterARestart) {
  const struct {
    int stored;
    int step;
    bool inTutorial;
    bool inFactory;
    bool warned;
  } cases[] = {
      {3, 3, true, true, false},
      {4, 4, false, false, false},
      {9, 4, false, false, true}, // beyond the last step: finished
      {-2, 0, true, false, true},
  };
  for (const auto& c : cases) {
    m_store->SetInt("TutorialID", c.stored);
    engine::LogCapture capture;
    // Listening starts before the restart, so the final count of 0 also covers loading: restoring
    // a step must not announce it.
    MessageLog log{SendType::CheckTutorial};
    Restart();
    EXPECT_EQ(Tutorial().TutorialID(), c.step) << c.stored;
    EXPECT_EQ(Tutorial().InTutorial(), c.inTutorial) << c.stored;
    EXPECT_EQ(Tutorial().InTutorial(TutorialType::Factory), c.inFactory) << c.stored;
    EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "\"TutorialID\""), c.warned) << c.stored;
    for (const TutorialType type :
         {TutorialType::AddWorker, TutorialType::AddPorter, TutorialType::SpeedUp, TutorialType::Factory}) {
      // The current step's own action is left out because it would advance the tutorial. At step 4
      // all four actions are tried.
      if (static_cast<int>(type) != c.step) {
        Tutorial().NextTutorial(type);
      }
    }
    EXPECT_EQ(log.Count(SendType::CheckTutorial), 0) << c.stored;
  }
}

TEST_F(TutorialAndBoostTest, FlyingBonusEvery60SecondsAfterTheLastWasHidden) {
  StartGame();
  MessageLog log{SendType::ShowFlyReward};
  RunUntil(59.9);
  EXPECT_EQ(log.Count(SendType::ShowFlyReward), 0);
  RunUntil(75.0);
  ASSERT_EQ(log.Count(SendType::ShowFlyReward), 1);
  EXPECT_NEAR(log.Times(SendType::ShowFlyReward)[0], 60.0, 2 * kFrame);
  EXPECT_TRUE(BoostMgr::Instance().IsShowFly());
  Send::SendMsg(SendType::HideFlyReward, MsgArgs::Empty());
  // The wait runs from the hiding at 75 s, so the next bonus is due at 75 + 60 = 135 s, not at 120
  // s.
  RunUntil(140.0);
  ASSERT_EQ(log.Count(SendType::ShowFlyReward), 2);
  EXPECT_NEAR(log.Times(SendType::ShowFlyReward)[1], 135.0, 2 * kFrame);
  RunUntil(400.0); // never hidden again
  EXPECT_EQ(log.Count(SendType::ShowFlyReward), 2);
  Send::SendMsg(SendType::SaveGame, MsgArgs::Empty()); // heard, and does nothing
  EXPECT_TRUE(BoostMgr::Instance().IsShowFly());
}

} // namespace
} // namespace game::testing_economy
