// Pacing targets: the lines a designer writes, the ones refused (with file and line), and the verdicts on the
// median of hand-made runs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/sim/Targets.h"

namespace millstone::sim {
namespace {

// The strategies handed to ReadTargets as the ones played. "saver" is left out on purpose: the
// refusal cases below need a name that was not played.
const std::vector<std::string> kPlayed = {"greedy", "ads"};

TEST(TargetsTest, TheDesignersLinesRead) {
  const TargetsRead read = ReadTargets("# pacing\n\n"
                                       "greedy reaches area 2 before 10 min\n"
                                       "ads reaches second map after 1.5 h\n"
                                       "ads earns at most 20× greedy at 60 min\n"
                                       "ads holds at least 3 times greedy at 30 s\n"
                                       "greedy holds at least 1e6 at 1 h\n",
                                       "t.txt", kPlayed, 2);
  ASSERT_EQ(read.error, "");
  // Stops the test here on a wrong count, since the checks below index up to targets[4].
  ASSERT_EQ(read.targets.size(), 5u);
  const Target& area = read.targets[0];
  EXPECT_EQ(area.line, 3);
  EXPECT_EQ(area.kind, Target::Kind::Reaches);
  // An index into the milestones; SeedRun sets the time of "area 2" through the same 8, so the two
  // must change together.
  EXPECT_EQ(area.milestone, 8u);
  EXPECT_TRUE(area.before);
  EXPECT_EQ(area.seconds, 600);
  EXPECT_FALSE(read.targets[1].before);
  EXPECT_EQ(read.targets[1].seconds, 5400);
  const Target& ratio = read.targets[2];
  EXPECT_EQ(ratio.kind, Target::Kind::Compares);
  EXPECT_EQ(ratio.quantity, Target::Quantity::Income);
  EXPECT_TRUE(ratio.atMost);
  EXPECT_EQ(ratio.amount, 20);
  EXPECT_EQ(ratio.other, "greedy");
  EXPECT_EQ(read.targets[3].quantity, Target::Quantity::Gold);
  EXPECT_EQ(read.targets[3].amount, 3);
  EXPECT_EQ(read.targets[3].seconds, 30);
  // No second strategy is named on this line, so its amount is a plain sum of gold and not a
  // factor.
  EXPECT_EQ(read.targets[4].other, "");
  EXPECT_EQ(read.targets[4].amount, 1e6);
}

TEST(TargetsTest, ALineThatDoesNotReadNamesFileAndLineAndGivesNoTargets) {
  struct Case {
    std::string line;
    std::string says;
  };
  const Case cases[] = {
      {"greedy reaches area 4 before 10 min", "no milestone 'area 4'"},
      {"greedy reaches area 2 before 10 days", "expected '<strategy> reaches"},
      {"greedy reaches area 2 soon", "expected '<strategy> reaches"},
      {"ads earns at most 20 greedy at 60 min", "expected '<strategy> reaches"},
      {"ads earns most 20x greedy at 60 min", "expected '<strategy> reaches"},
      {"ads earns at most -2x greedy at 60 min", "expected '<strategy> reaches"},
      {"saver reaches area 2 before 10 min", "'saver' is not among the strategies played"},
      {"ads earns at most 20x saver at 60 min", "'saver' is not among the strategies played"},
      {"greedy reaches area 2 before 3 h", "180.0 min is past the end of the runs (120.0 min)"},
  };
  for (const Case& c : cases) {
    const TargetsRead read =
        ReadTargets("greedy reaches first merge before 1 min\n" + c.line + "\n", "o/targets.txt", kPlayed, 2);
    EXPECT_TRUE(read.targets.empty()) << c.line;
    // Searching backwards from position 0 can only match at the start, so the message must begin
    // with the file and line.
    EXPECT_EQ(read.error.rfind("o/targets.txt:2: " + c.says, 0), 0u) << read.error;
    EXPECT_NE(read.error.find("found '" + c.line + "'"), std::string::npos) << read.error;
  }
}

// A run whose area 2 comes at `area` seconds (none: never) and whose income is `income` per second from minute 1.
RunResult SeedRun(std::optional<double> area, double income) {
  RunResult run;
  // A tracker that was fed no samples still lists the milestones, which gives the entry at index 8
  // to fill in.
  run.milestones = MilestoneTracker().Milestones();
  run.milestones[8].time = area;
  for (int minute = 0; minute <= 60; ++minute) {
    Sample s;
    s.time = minute * 60.0;
    // Zero income at minute 0 is what makes "ads earns at least 1 at 0 min" fail with a measured
    // 0.
    s.incomePerSecond = minute == 0 ? 0 : income;
    // Gold grows by `income` per minute, not per second, which keeps the numbers small: income 30
    // gives 1800 at minute 60.
    s.gold = minute * income;
    run.minutes.push_back(s);
  }
  return run;
}

TEST(TargetsTest, VerdictsFollowTheMedianOverSeeds) {
  // Three seeds each: greedy's area 2 at 5, 9 and never (median 9 min); ads earns 10, 30 and 50 (median 30)
  // against greedy's 1, 2 and 3 (median 2), so 15 times as much.
  const StrategyRuns runs = {
      {"greedy", {SeedRun(300, 1), SeedRun(540, 2), SeedRun(std::nullopt, 3)}},
      {"ads", {SeedRun(60, 10), SeedRun(60, 30), SeedRun(60, 50)}},
  };
  // With one of greedy's two seeds never reaching area 2, the verdict is "not reached": a "before"
  // target fails and an "after" target is met.
  const StrategyRuns unlucky = {{"greedy", {SeedRun(300, 1), SeedRun(std::nullopt, 2)}}, {"ads", {SeedRun(60, 1)}}};
  struct Case {
    std::string line;
    // A reference, so the runs must outlive the cases; both sets are locals declared above.
    const StrategyRuns& runs;
    bool met;
    std::string measured;
  };
  // A time equal to the limit meets "before", as the 9 min line shows. For gold at 60 min the
  // medians are 30 * 60 = 1800 and 2 * 60 = 120, again 15 times.
  const Case cases[] = {
      {"greedy reaches area 2 before 10 min", runs, true, "9.0 min"},
      {"greedy reaches area 2 before 9 min", runs, true, "9.0 min"},
      {"greedy reaches area 2 before 8 min", runs, false, "9.0 min"},
      {"greedy reaches area 2 after 8 min", runs, true, "9.0 min"},
      {"greedy reaches area 2 before 50 min", unlucky, false, "not reached"},
      {"greedy reaches area 2 after 50 min", unlucky, true, "not reached"},
      {"ads earns at most 20x greedy at 30 min", runs, true, "15x (30 against 2)"},
      {"ads earns at most 10x greedy at 30 min", runs, false, "15x (30 against 2)"},
      {"ads earns at least 10x greedy at 30 min", runs, true, "15x (30 against 2)"},
      {"ads earns at least 1 at 0 min", runs, false, "0"},
      {"ads holds at least 1800 at 60 min", runs, true, "1.8e+03"},
      {"ads holds at least 100x greedy at 60 min", runs, false, "15x (1.8e+03 against 120)"},
  };
  for (const Case& c : cases) {
    // One hour matches the last sample of SeedRun, so targets at 60 min are still accepted.
    const TargetsRead read = ReadTargets(c.line, "t.txt", kPlayed, 1);
    ASSERT_EQ(read.error, "") << c.line;
    const Verdict verdict = Judge(read.targets.at(0), c.runs);
    EXPECT_EQ(verdict.met, c.met) << c.line;
    EXPECT_EQ(verdict.measured, c.measured) << c.line;
  }
}

} // namespace
} // namespace millstone::sim
