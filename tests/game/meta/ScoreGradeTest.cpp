// Score and best score, grade and experience, the settings and the battle state.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaTestWorld.h"
#include "engine/core/Log.h"

namespace game::testing_meta {
namespace {

using Sent = std::vector<std::string>;

// Checks the score, grade, settings and battle managers by their values, the keys they store and
// the messages they send. The score and grade tests seed the store before Init, which is when
// those managers read it; the settings follow the store without an Init.
class ScoreMgrTest : public MetaWorld {
protected:
  // A start with that best score stored, and the current score brought to `score`.
  void StartWith(int bestScore, int score) {
    // The best score has to be stored before Init reads it. SetScore then gives later changes a
    // known starting point, and clearing the log last drops the messages of this preparation.
    m_store->SetInt("BestScore", bestScore);
    ScoreMgr::Instance().Init();
    ScoreMgr::Instance().SetScore(score);
    m_messages.sent.clear();
  }
};

TEST_F(ScoreMgrTest, BestScoreIsReadFromItsKey) {
  ScoreMgr::Instance().Init();
  EXPECT_EQ(ScoreMgr::Instance().BestScore(), 0) << "absent";
  m_store->SetInt("BestScore", 10);
  ScoreMgr::Instance().Init();
  EXPECT_EQ(ScoreMgr::Instance().BestScore(), 10);
}

// ScoreChange carries the change and then the new score: 0 to 15 gives 15 15, and 15 to 12 gives
// -3 12. A score below the best sends no TaskValueChange.
TEST_F(ScoreMgrTest, ANewScoreAboveTheBestRaisesItFirst) {
  StartWith(10, 0);
  ScoreMgr::Instance().SetScore(15);
  EXPECT_EQ(m_store->GetInt("BestScore", -1), 15);
  EXPECT_EQ(ScoreMgr::Instance().BestScore(), 15);
  EXPECT_EQ(m_messages.sent, (Sent{"TaskValueChange BestScore", "ScoreChange 15 15"}));

  m_messages.sent.clear();
  ScoreMgr::Instance().SetScore(12);
  EXPECT_EQ(ScoreMgr::Instance().Score(), 12);
  EXPECT_EQ(ScoreMgr::Instance().BestScore(), 15);
  EXPECT_EQ(m_store->GetInt("BestScore", -1), 15);
  EXPECT_EQ(m_messages.sent, (Sent{"ScoreChange -3 12"}));
}

TEST_F(ScoreMgrTest, AScoreThatOnlyEqualsTheBestLeavesItAlone) {
  const struct {
    int best;
    int score;
    Sent sent;
  } cases[] = {
      {10, 10, {"ScoreChange 10 10"}},
      {10, -4, {"ScoreChange -4 -4"}},
      {0, 0, {"ScoreChange 0 0"}},
      {0, 1, {"TaskValueChange BestScore", "ScoreChange 1 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    m_store->DeleteAll();
    StartWith(c.best, 0);
    // For a best of 0 the key is removed after Init, so the comparison is also tried with nothing
    // stored: 0 leaves the best alone, 1 raises it.
    if (c.best == 0) {
      m_store->DeleteKey("BestScore");
    }
    ScoreMgr::Instance().SetScore(c.score);
    EXPECT_EQ(m_messages.sent, c.sent);
    EXPECT_EQ(ScoreMgr::Instance().BestScore(), std::max(c.best, c.score));
  }
}

// The change is 2147483647 - (-2147483648) = 4294967295, which wraps to -1 in 32 bits. The lowest
// int is written as a subtraction because 2147483648 does not fit an int.
TEST_F(ScoreMgrTest, TheChangeWrapsAtTheIntegerLimits) {
  StartWith(0, -2147483647 - 1);
  ScoreMgr::Instance().SetScore(2147483647);
  EXPECT_EQ(m_messages.sent, (Sent{"TaskValueChange BestScore", "ScoreChange -1 2147483647"}));
}

class GradeMgrTest : public MetaWorld {};

// A grade needs (grade + 1) * 100 experience. At grade 1, 450 reaches the need of 200, so the
// grade becomes 2 and 450 - 200 = 250 is left towards 300. ExpChange carries the change before
// that subtraction, then the rest and the new need.
TEST_F(GradeMgrTest, ExperienceRaisesTheGradeByOneAtMost) {
  const struct {
    std::optional<int> storedGrade;
    int exp;
    int grade;
    int curExp;
    int maxExp;
    int storedAfter; // -1: "Grade" absent
    Sent sent;
  } cases[] = {
      {std::nullopt, 199, 1, 199, 200, -1, {"ExpChange 199 199 200"}},
      {std::nullopt, 200, 2, 0, 300, 2, {"GradeChange 1 2", "ExpChange 200 0 300"}},
      {1, 450, 2, 250, 300, 2, {"GradeChange 1 2", "ExpChange 450 250 300"}},
      {1, 700, 2, 500, 300, 2, {"GradeChange 1 2", "ExpChange 700 500 300"}}, // the rest waits
      {3, 450, 4, 50, 500, 4, {"GradeChange 1 4", "ExpChange 450 50 500"}},
      {1, -20, 1, -20, 200, 1, {"ExpChange -20 -20 200"}},
      // Stored grades no play reaches: below 1, and one whose need would overflow an int.
      {-5, 0, 1, 0, 200, 1, {"ExpChange 0 0 200"}},
      {2147483647, 0, 21474835, 0, 2147483600, 21474835, {"ExpChange 0 0 2147483600"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exp);
    m_store->DeleteAll();
    if (c.storedGrade) {
      m_store->SetInt("Grade", *c.storedGrade);
    }
    GradeMgr::Instance().Init();
    EXPECT_EQ(GradeMgr::Instance().CurExp(), 0);
    GradeMgr::Instance().SetCurExp(c.exp);
    EXPECT_EQ(GradeMgr::Instance().CurGrade(), c.grade);
    EXPECT_EQ(GradeMgr::Instance().CurExp(), c.curExp);
    EXPECT_EQ(GradeMgr::Instance().MaxExp(), c.maxExp);
    // An out-of-range grade is corrected in the store too. 21474835 is the highest grade whose
    // need, 21474836 * 100 = 2147483600, fits an int. An absent grade reads as 1 without being
    // written.
    EXPECT_EQ(m_store->GetInt("Grade", -1), c.storedAfter);
    // The log is not cleared after Init, so this also shows that Init sends none of the recorded
    // messages, even for a corrected grade.
    EXPECT_EQ(m_messages.sent, c.sent);
    m_messages.sent.clear();
  }
}

TEST_F(GradeMgrTest, TheRestCountsAtTheNextAssignment) {
  GradeMgr::Instance().Init();
  GradeMgr::Instance().SetCurExp(700); // grade 2, 500 of 300
  m_messages.sent.clear();
  const MsgArgs add{0};
  // Adding 0 is enough to spend the waiting rest: 500 + 0 reaches the need of 300, so the grade
  // becomes 3 with 200 left.
  GradeMgr::Instance().OnExpAdd(add);
  EXPECT_EQ(GradeMgr::Instance().CurGrade(), 3);
  EXPECT_EQ(GradeMgr::Instance().CurExp(), 200);
  EXPECT_EQ(m_messages.sent, (Sent{"GradeChange 1 3", "ExpChange 0 200 400"}));

  m_messages.sent.clear();
  GradeMgr::Instance().OnExpAdd(MsgArgs{150});
  EXPECT_EQ(GradeMgr::Instance().CurExp(), 350);
  EXPECT_EQ(m_messages.sent, (Sent{"ExpChange 150 350 400"}));
  // The amount is read as an int, so a double throws instead of being rounded.
  EXPECT_THROW(GradeMgr::Instance().OnExpAdd(MsgArgs{1.5}), MsgError);
}

TEST_F(GradeMgrTest, SettingTheGradeStoresItAndTheNeed) {
  m_store->SetInt("Grade", 5);
  GradeMgr::Instance().Init();
  EXPECT_EQ(GradeMgr::Instance().MaxExp(), 600);
  // Lowering the grade lowers the need with it, from 600 to 300, and sends no ExpChange.
  GradeMgr::Instance().SetCurGrade(2);
  EXPECT_EQ(m_store->GetInt("Grade", -1), 2);
  EXPECT_EQ(GradeMgr::Instance().MaxExp(), 300);
  EXPECT_EQ(m_messages.sent, (Sent{"GradeChange -3 2"}));
}

class SettingsMgrTest : public MetaWorld {};

TEST_F(SettingsMgrTest, SettingsAreOnUnlessStoredOtherwise) {
  const struct {
    std::optional<int> stored;
    bool on;
  } cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
  SettingsMgr& settings = SettingsMgr::Instance();
  for (const auto& c : cases) {
    m_store->DeleteAll();
    if (c.stored) {
      m_store->SetInt("OpenMusic", *c.stored);
      m_store->SetInt("OpenVirate", *c.stored);
    }
    EXPECT_EQ(settings.OpenMusic(), c.on);
    EXPECT_EQ(settings.OpenVirate(), c.on);
  }
  settings.SetOpenMusic(false);
  settings.SetOpenVirate(true);
  EXPECT_EQ(m_store->GetInt("OpenMusic", -1), 0);
  EXPECT_EQ(m_store->GetInt("OpenVirate", -1), 1);
  EXPECT_FALSE(settings.OpenMusic());

  m_store->SetString("OpenMusic", "off");
  engine::LogCapture log;
  EXPECT_TRUE(settings.OpenMusic()) << "a text that is no integer reads as absent";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"OpenMusic\" is not a boolean"));
}

// The first check relies on no earlier test in the same run having started a battle.
TEST(BattleMgrTest, StartingABattleSetsTheGameState) {
  EXPECT_EQ(BattleMgr::Instance().State(), BattleState::Wait);
  BattleMgr::Instance().StartBattle();
  EXPECT_EQ(BattleMgr::Instance().State(), BattleState::Game);
}

} // namespace
} // namespace game::testing_meta
