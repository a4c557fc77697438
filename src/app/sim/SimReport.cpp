/*
 * Turns the running game into samples, samples into milestone times, and both into CSV text that
 * can be read back. SampleGame reads the game's managers into a Sample; MilestoneTracker tests
 * each Sample with Reached and keeps the first time that holds. Two orders tie the code together:
 * the list of milestone names fixes the index that Reached and the tracker use, and the column
 * order is shared by the header, the row writer and the row reader. A change to either order has
 * to be made in all of those places.
 */
#include "app/sim/SimReport.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Time.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"

namespace millstone::sim {

namespace {

// A name's position here is its index in Reached, so a name added or moved needs its case there
// changed too.
constexpr std::string_view kMilestones[] = {"first merge", "level 5 worker", "level 9 worker", "floor 1",
                                            "floor 2",     "floor 3",        "floor 4",        "floor 5",
                                            "area 2",      "area 3",         "second map"};

// Gives the shortest text that reads back to the same value, whatever the stream's locale. 32
// characters hold any int or double in that form; if the conversion failed, nothing would be
// written.
template <class T> void Put(std::ostream& out, T value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  out.write(text, ec == std::errc() ? end - text : 0);
}

} // namespace

int Sample::TopWorkerLevel() const {
  // Searches from the top, so the first level with a worker is the answer; level 9 sits at index
  // 8.
  for (int level = 9; level >= 1; --level) {
    if (workers[static_cast<size_t>(level - 1)] > 0) {
      return level;
    }
  }
  return 0;
}

std::span<const std::string_view> MilestoneNames() { return kMilestones; }

bool Reached(const Sample& s, size_t index) {
  switch (index) {
  case 0: return s.TopWorkerLevel() >= 2;
  case 1: return s.TopWorkerLevel() >= 5;
  case 2: return s.TopWorkerLevel() >= 9;
  case 3:
  case 4:
  case 5:
  case 6:
  // Indices 3 to 7 stand for floors 1 to 5: index 5 is "floor 3" and needs 5 - 2 = 3 open floors.
  case 7: return s.floorsOpen >= static_cast<int>(index) - 2;
  case 8: return s.areas >= 2;
  case 9: return s.areas >= 3;
  case 10: return s.mapsOpen >= 2;
  default: return false;
  }
}

MilestoneTracker::MilestoneTracker() {
  for (const std::string_view name : kMilestones) {
    m_milestones.push_back({std::string(name), std::nullopt});
  }
}

void MilestoneTracker::Observe(const Sample& sample) {
  for (size_t i = 0; i < m_milestones.size(); ++i) {
    // A milestone that has a time is not tested again, so it stays reached even if the condition
    // later stops holding. This is why samples must come oldest first.
    if (!m_milestones[i].time && Reached(sample, i)) {
      m_milestones[i].time = sample.time;
    }
  }
}

std::vector<Milestone> FindMilestones(std::span<const Sample> samples) {
  MilestoneTracker tracker;
  for (const Sample& sample : samples) {
    tracker.Observe(sample);
  }
  return tracker.Milestones();
}

// Writes 4 + 9 + 1 + 5 + 5 = 24 names, the count that ReadCsvRows demands of each row.
void WriteCsvHeader(std::ostream& out) {
  out << "time_s,gold,income_per_s,diamonds";
  for (int level = 1; level <= 9; ++level) {
    out << ",w" << level;
  }
  out << ",floors_open";
  for (int floor = 1; floor <= 5; ++floor) {
    out << ",floor" << floor;
  }
  out << ",porters,map,areas,maps_open,adverts\n";
}

void WriteCsvRow(std::ostream& out, const Sample& s) {
  Put(out, s.time);
  for (const double value : {s.gold, s.incomePerSecond, s.diamonds}) {
    out << ',';
    Put(out, value);
  }
  // Every number through to_chars: the stream's locale (the game sets the process's) never groups digits.
  auto column = [&out](int value) {
    out << ',';
    Put(out, value);
  };
  for (const int count : s.workers) {
    column(count);
  }
  column(s.floorsOpen);
  for (const int level : s.floorLevel) {
    column(level);
  }
  for (const int value : {s.porters, s.map, s.areas, s.mapsOpen, s.adverts}) {
    column(value);
  }
  out << '\n';
}

void WriteMilestones(std::ostream& out, std::string_view strategy, const std::vector<Milestone>& milestones) {
  for (const Milestone& m : milestones) {
    out << strategy << ',' << m.name << ',';
    // An unreached milestone still gets its row, with nothing after the last comma, as in
    // "idle,floor 5,".
    if (m.time) {
      Put(out, *m.time);
    }
    out << '\n';
  }
}

namespace {

// Gives one cell more than there are commas, so empty cells are kept: "idle,floor 5," becomes
// three cells, the last one empty. Quotes have no meaning here, so a cell cannot hold a comma.
std::vector<std::string> SplitCommas(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    const size_t comma = line.find(',', start);
    cells.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) {
      return cells;
    }
    start = comma + 1;
  }
}

// True only when the whole text is one number: an empty cell fails, and so does "1.5" read as an
// int, because reading stops at the point.
template <class T> bool Parse(const std::string& text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::vector<Sample> ReadCsvRows(std::istream& in) {
  std::vector<Sample> rows;
  std::string line;
  std::getline(in, line); // the header: the columns are always those of WriteCsvHeader
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = SplitCommas(line);
    if (cells.size() != 24) {
      continue;
    }
    Sample s;
    size_t i = 0;
    bool ok = Parse(cells[i++], s.time) && Parse(cells[i++], s.gold) && Parse(cells[i++], s.incomePerSecond) &&
              Parse(cells[i++], s.diamonds);
    for (int& count : s.workers) {
      // Once a cell has failed, && skips the rest, i++ included; the row is then dropped as a
      // whole, so no half-filled Sample gets out.
      ok = ok && Parse(cells[i++], count);
    }
    ok = ok && Parse(cells[i++], s.floorsOpen);
    for (int& level : s.floorLevel) {
      ok = ok && Parse(cells[i++], level);
    }
    ok = ok && Parse(cells[i++], s.porters) && Parse(cells[i++], s.map) && Parse(cells[i++], s.areas) &&
         Parse(cells[i++], s.mapsOpen) && Parse(cells[i++], s.adverts);
    if (ok) {
      rows.push_back(s);
    }
  }
  return rows;
}

std::map<std::string, std::vector<Milestone>> ReadMilestones(std::istream& in) {
  std::map<std::string, std::vector<Milestone>> table;
  std::string line;
  std::getline(in, line); // strategy,milestone,time_s
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = SplitCommas(line);
    if (cells.size() != 3) {
      continue;
    }
    std::vector<Milestone>& milestones = table[cells[0]];
    // A strategy's first row sets up the full list without times, so the result has each milestone
    // in order even when the report lacks some rows.
    if (milestones.empty()) {
      milestones = MilestoneTracker().Milestones();
    }
    for (Milestone& milestone : milestones) {
      double time = 0;
      // The empty time of an unreached milestone does not parse, which leaves it unset. An unknown
      // name matches nothing, and of two rows for one milestone the later time wins.
      if (milestone.name == cells[1] && Parse(cells[2], time)) {
        milestone.time = time;
      }
    }
  }
  return table;
}

AdvertCounts CountAdverts(std::istream& analytics) {
  AdvertCounts counts;
  for (std::string line; std::getline(analytics, line);) {
    // The lines are searched as text, not parsed as JSON, so the match needs exactly this
    // spelling, without a space after the colon.
    if (line.find("\"kind\":\"impression\"") == std::string::npos) {
      continue;
    }
    if (line.find("\"type\":\"interstitial\"") != std::string::npos) {
      ++counts.interstitial;
    } else if (line.find("\"type\":\"rewarded_video\"") != std::string::npos) {
      ++counts.rewarded;
    } else if (line.find("\"type\":\"banner\"") != std::string::npos) {
      ++counts.banner;
    }
  }
  return counts;
}

Sample SampleGame(int adverts) {
  Sample s;
  const game::MapMgr& maps = game::MapMgr::Instance();
  const game::MapInfo& current = maps.GetCurMapInfo();
  s.time = engine::Time::GameTime();
  s.gold = game::CurrencyMgr::Instance().Gold();
  s.diamonds = game::CurrencyMgr::Instance().Diamond();
  s.incomePerSecond = current.PerSecondIncome();
  // Both start at 1 in a new Sample, so they are cleared before the maps are counted.
  s.mapsOpen = 0;
  s.areas = 0;
  for (const auto& [id, map] : maps.MapDic()) {
    if (map->Level() > 0) {
      ++s.mapsOpen;
    }
    // The map's level serves as its number of open areas; level 0 is a map not yet open.
    s.areas = std::max(s.areas, map->Level());
    int open = 0;
    for (int k = 1; k <= game::MapInfo::MaxFloorCount; ++k) {
      open += map->GetFloorInfo(k).Level() > 0 ? 1 : 0;
    }
    // The best single map counts, not the sum: maps with 3 and 2 open floors give 3.
    s.floorsOpen = std::max(s.floorsOpen, open);
    for (const auto& [pole, slots] : map->WorkerDic()) {
      for (const auto& slot : slots) {
        const int level = slot->Level();
        // Keeps the index inside the nine counters; a slot with any other level is not counted.
        if (level >= 1 && level <= 9) {
          ++s.workers[static_cast<size_t>(level - 1)];
        }
      }
    }
  }
  for (int k = 1; k <= game::MapInfo::MaxFloorCount; ++k) {
    // Unlike the counts above, these levels come from the current map alone. The array has five
    // places, so MaxFloorCount must not exceed 5.
    s.floorLevel[static_cast<size_t>(k - 1)] = current.GetFloorInfo(k).Level();
  }
  s.porters = current.WorkerNumber();
  s.map = current.Id();
  s.adverts = adverts;
  return s;
}

} // namespace millstone::sim
