// SimReport: what the balance simulator writes about a run. A Sample is the game's state at one moment
// (a row of the run's CSV, taken every game minute); milestones are the first moments a condition held,
// found from samples taken every game second, so a milestone's time is never later than the first CSV row
// that shows it, and that row is at most a minute later.
//
// CSV columns, one row per game minute from 0 (the values as the game holds them, shortest round-trip text):
//   time_s gold income_per_s (the HUD's figure for the map on screen: the workers' pay; floors pay on top)
//   diamonds w1 ... w9 (workers of each level on every map) floors_open (the
//   most floors open on one map) floor1 ... floor5 (their levels on the map on screen) porters (on the
//   map on screen) map (on screen) areas (the most areas open on one map) maps_open adverts (adverts that
//   covered the game so far)
// Milestones, in this order: first merge, first level-5 worker, first level-9 worker, floor 1 ... floor 5,
// area 2, area 3, second map.
#pragma once

#include <array>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace millstone::sim {

struct Sample {
  double time = 0; // game seconds
  double gold = 0;
  double incomePerSecond = 0;
  double diamonds = 0;
  std::array<int, 9> workers{}; // workers of level 1 ... 9
  int floorsOpen = 0;
  std::array<int, 5> floorLevel{};
  int porters = 0;
  int map = 1;
  int areas = 1;
  int mapsOpen = 1;
  int adverts = 0;

  [[nodiscard]] int TopWorkerLevel() const; // 0 without workers
};

struct Milestone {
  std::string name;
  std::optional<double> time; // game seconds; empty when not reached
};

// The milestone names in their order.
[[nodiscard]] std::span<const std::string_view> MilestoneNames();
// Whether `sample` shows milestone `index` (of MilestoneNames) reached.
[[nodiscard]] bool Reached(const Sample& sample, size_t index);

// Follows a run's samples and keeps the first time each milestone held.
class MilestoneTracker {
public:
  MilestoneTracker();
  void Observe(const Sample& sample);
  [[nodiscard]] const std::vector<Milestone>& Milestones() const { return m_milestones; }

private:
  std::vector<Milestone> m_milestones;
};

// The milestones of a whole sequence of samples (oldest first).
[[nodiscard]] std::vector<Milestone> FindMilestones(std::span<const Sample> samples);

void WriteCsvHeader(std::ostream& out);
void WriteCsvRow(std::ostream& out, const Sample& sample);
// "strategy,milestone,time_s" rows; an unreached milestone has an empty time.
void WriteMilestones(std::ostream& out, std::string_view strategy, const std::vector<Milestone>& milestones);

// Reads back what WriteCsvRow and WriteMilestones wrote (a report of another process); rows that do not read
// are skipped. ReadMilestones gives strategy -> milestones in MilestoneNames order.
[[nodiscard]] std::vector<Sample> ReadCsvRows(std::istream& in);

// The adverts a run's analytics lines show, by kind: every impression line ("kind":"impression") counts
// once under its "type" (interstitial, rewarded_video, banner).
struct AdvertCounts {
  int interstitial = 0;
  int rewarded = 0;
  int banner = 0;
};
[[nodiscard]] AdvertCounts CountAdverts(std::istream& analytics);
[[nodiscard]] std::map<std::string, std::vector<Milestone>> ReadMilestones(std::istream& in);

// The sample of the running game (`adverts` from the bot).
[[nodiscard]] Sample SampleGame(int adverts);

} // namespace millstone::sim
