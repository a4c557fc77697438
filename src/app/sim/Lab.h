// Lab: the balance lab, the simulator's mode for comparing data (--overlay DIR), seeds (--seeds N) and pacing
// targets (--targets FILE, else DIR/targets.txt). Before anything is played it checks the overlay (Overlay.h)
// and the targets (Targets.h); either's problem is printed and the exit status is 2. Then every strategy is
// played on seeds base.seed ... base.seed+N-1, with the shipped data and, given an overlay, with the overlay's,
// each (data, seed) pair in a child process of its own (a fork of this one, before any game runs), as many at
// once as settings.jobs (0: the machine's cores). The report folder gets:
//   shipped/seed-<S>/, overlay/seed-<S>/   each a single run's report (Simulator.h), with run.txt its output
//   milestones.csv    data,seed,strategy,milestone,time_s for every run
//   differences.txt   the rows and settings the overlay changes (OverlayDifferences)
//   targets.csv       line,target,data,verdict,measured (met or missed, for each data set)
//   report.html       one page: gold and income over time with the spread over seeds, the milestone table
//                     with the overlay's difference, adverts per hour of each kind, the differences and the
//                     targets; drawn by tools/simplot/lab_report.py (python3-matplotlib), the plots inside it
// and prints the median milestones and the verdicts. Exit status: 0; 1 when a run failed; 2 for a bad overlay or
// targets file; 4 when a target is missed (judged on the overlay's runs when there is an overlay, else on the
// shipped ones).
#pragma once

#include "app/sim/Simulator.h"

namespace millstone::sim {

inline constexpr int kTargetMissedStatus = 4;

[[nodiscard]] int RunLab(const SimSettings& settings);

} // namespace millstone::sim
