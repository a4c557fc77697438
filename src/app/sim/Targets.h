// Targets: the pacing targets a designer keeps beside the data (targets.txt), checked against the simulator's
// runs. One target per line; blank lines and lines starting with '#' are ignored:
//   <strategy> reaches <milestone> before <time>      greedy reaches area 2 before 10 min
//   <strategy> reaches <milestone> after <time>       saver reaches second map after 2 h
//   <strategy> earns at most <factor>x <strategy> at <time>    ads earns at most 20x greedy at 60 min
//   <strategy> holds at least <amount> at <time>               greedy holds at least 1e6 at 3 h
// "earns" is the income per second, "holds" the gold; "at most" and "at least" bound it, against another
// strategy (a factor written 20x, 20× or "20 times") or against an amount. A time is a number with s, min or
// h; a milestone is a name of the milestone table (SimReport.h).
//
// Over several seeds the median is compared: the median time of a milestone (one not reached counts as
// later than any time), and the median value of each strategy at that time (the CSV row of that minute).
// Before: reached at or before the time; after: not reached by then.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim/Simulator.h"

namespace millstone::sim {

struct Target {
  enum class Kind { Reaches, Compares };
  enum class Quantity { Income, Gold };

  int line = 0; // in its file, from 1
  std::string text;
  Kind kind = Kind::Reaches;
  std::string strategy;
  double seconds = 0; // game time of the target
  // Reaches
  size_t milestone = 0; // index in MilestoneNames
  bool before = true;
  // Compares
  Quantity quantity = Quantity::Income;
  bool atMost = true;
  double amount = 0; // a factor of `other`'s value, or the value itself when `other` is empty
  std::string other;
};

struct TargetsRead {
  std::vector<Target> targets;
  std::string error; // "<file>:<line>: ..." when a line does not read; then no target is given
};

// Reads a targets file for runs of `strategies` lasting `hours`: a target on a strategy that is not played or
// at a time past the runs' end is an error too.
[[nodiscard]] TargetsRead ReadTargets(std::string_view text, std::string_view fileName,
                                      const std::vector<std::string>& strategies, double hours);

struct Verdict {
  bool met = false;
  std::string measured; // what was found ("12.4 min", "not reached", "31.2x")
};

// The runs of one variant of the data: strategy -> one run per seed.
using StrategyRuns = std::map<std::string, std::vector<RunResult>>;

[[nodiscard]] Verdict Judge(const Target& target, const StrategyRuns& runs);

// The median over runs of a milestone's game time (index in MilestoneNames); infinite when the median run did not
// reach it.
[[nodiscard]] double MedianTime(const std::vector<RunResult>& runs, size_t milestone);

} // namespace millstone::sim
