// Simulator: the balance simulator (`millstone --simulate STRATEGIES --hours H --report DIR`). For each
// strategy it runs the real game headless from a fresh store, as fast as the machine allows, with a Bot
// playing it, and writes into DIR:
//   <strategy>.csv       the run sampled every game minute (SimReport.h)
//   milestones.csv       strategy, milestone, game seconds (empty: not reached), every strategy
//   <strategy>.log, <strategy>.db, <strategy>.analytics.jsonl   the run's log, store and analytics lines
//   gold.png, income.png the plots, when tools/simplot/plot_report.py and python3-matplotlib are there
// and prints the milestone table and each run's speed (game hours per wall second). With --overlay, --seeds or
// --targets it is the balance lab instead (Lab.h): every strategy on several seeds and two sets of data.
//
// A run is repeatable: the seed (--seed) seeds the game and the test ad network, the frame time is fixed
// (kFrameTime: 1/16 s is exact in binary, so every timer of the game sums without rounding, and contacts
// are swept and porters walk at that step), and the date clock starts at kClockStart and moves with game
// time. A run starts from a fresh store, or from the entries of startStore (--save with --simulate; that
// store is only read), so a state made with --load-save can be played on (the speed benchmark's full mine).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sim/SimReport.h"
#include "engine/platform/HostOptions.h"

namespace millstone::sim {

inline constexpr float kFrameTime = 1.0f / 16.0f;       // seconds of game time per frame
inline constexpr std::int64_t kClockStart = 1767225600; // 2026-01-01T00:00:00Z

struct SimSettings {
  std::vector<std::string> strategies;
  double hours = 1; // game hours per strategy, > 0
  std::filesystem::path reportDir;
  float frameTime = kFrameTime;
  engine::HostOptions base;         // data folder, seed, test ad network
  std::filesystem::path plotScript; // empty: no plots
  std::string startStore;           // empty: every run starts fresh
  // The balance lab (Lab.h): any of these plays every strategy on several seeds and/or two sets of data.
  std::filesystem::path overlayDir;  // empty: the shipped data only
  int seeds = 1;                     // seeds per strategy and data, from base.seed on, >= 1
  std::filesystem::path targetsFile; // empty: <overlayDir>/targets.txt when there is one
  int jobs = 0;                      // runs at once; 0: one per core
  [[nodiscard]] bool Lab() const { return !overlayDir.empty() || seeds > 1 || !targetsFile.empty(); }
};

struct RunResult {
  std::vector<Sample> minutes; // the CSV's rows
  std::vector<Milestone> milestones;
  double wallSeconds = 0;
  bool ok = false;
};

// One strategy's run; its files go into settings.reportDir.
[[nodiscard]] RunResult RunStrategy(const std::string& strategy, const SimSettings& settings);
// Every strategy, the milestone table and the plots; returns the exit status (2: bad settings). With Lab()
// settings it runs the balance lab instead (Lab.h).
int Simulate(const SimSettings& settings);

} // namespace millstone::sim
