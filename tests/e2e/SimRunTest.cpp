// The balance simulator and recorded sessions, run as a tester would, through the real executable:
// a seed repeats a run and another seed plays another; a short run's report holds no NaN or negative
// balance, its milestones come in order and each agrees with the CSV; the balance lab plays what-if data
// beside the shipped data on several seeds, moves the milestones the way the data says, repeats its report
// for the same seeds, and sets its exit status from the targets and the overlay's check; a recorded window
// session (half a minute of real time here; two minutes by hand) replays headless to the same store, and a
// recording from another build is refused.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunMillstone;

using Row = std::map<std::string, double>;

std::vector<Row> ReadCsv(const std::string& path) {
  std::istringstream text(ReadFile(path));
  std::string line;
  std::getline(text, line);
  std::vector<std::string> columns;
  std::istringstream header(line);
  for (std::string column; std::getline(header, column, ',');) {
    columns.push_back(column);
  }
  std::vector<Row> rows;
  while (std::getline(text, line)) {
    Row row;
    std::istringstream cells(line);
    size_t i = 0;
    for (std::string cell; std::getline(cells, cell, ','); ++i) {
      row[columns.at(i)] = std::stod(cell);
    }
    EXPECT_EQ(row.size(), columns.size()) << line;
    rows.push_back(row);
  }
  return rows;
}

// strategy -> milestone -> time (NaN when not reached).
std::map<std::string, std::map<std::string, double>> ReadMilestones(const std::string& path) {
  std::map<std::string, std::map<std::string, double>> table;
  std::istringstream text(ReadFile(path));
  std::string line;
  std::getline(text, line);
  while (std::getline(text, line)) {
    const size_t a = line.find(',');
    const size_t b = line.find(',', a + 1);
    const std::string time = line.substr(b + 1);
    table[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = time.empty() ? NAN : std::stod(time);
  }
  return table;
}

int TopWorker(const Row& row) {
  for (int level = 9; level >= 1; --level) {
    if (row.at("w" + std::to_string(level)) > 0) {
      return level;
    }
  }
  return 0;
}

// What the CSV says of a milestone, read from its columns.
bool Shows(const Row& row, const std::string& milestone) {
  if (milestone == "first merge")
    return TopWorker(row) >= 2;
  if (milestone == "level 5 worker")
    return TopWorker(row) >= 5;
  if (milestone == "level 9 worker")
    return TopWorker(row) >= 9;
  if (milestone.rfind("floor ", 0) == 0)
    return row.at("floors_open") >= std::stoi(milestone.substr(6));
  if (milestone.rfind("area ", 0) == 0)
    return row.at("areas") >= std::stoi(milestone.substr(5));
  if (milestone == "second map")
    return row.at("maps_open") >= 2;
  ADD_FAILURE() << "unknown milestone " << milestone;
  return false;
}

// CI runs the invariants' test again for a few game hours on the release build (.ci/run):
// MILLSTONE_SIM_BINARY names the executable, MILLSTONE_SIM_HOURS the hours (half an hour here).
std::string FromEnvironment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

class SimRunTest : public ::testing::Test {
protected:
  testsupport::ProcessResult Simulate(const std::string& strategies, const std::string& hours, const std::string& seed,
                                      const std::string& dir) {
    return RunMillstone({"--simulate", strategies, "--hours", hours, "--seed", seed, "--report", m_dir.Path(dir)},
                        FromEnvironment("MILLSTONE_SIM_BINARY", testsupport::MillstoneBinary()));
  }
  testsupport::TempDir m_dir;
};

TEST_F(SimRunTest, ASeedRepeatsARunAndAnotherSeedPlaysAnother) {
  for (const auto& [seed, dir] : {std::pair{"7", "a"}, std::pair{"7", "b"}, std::pair{"8", "c"}}) {
    const auto result = Simulate("greedy", "0.25", seed, dir);
    ASSERT_EQ(result.exitCode, 0) << result.output;
  }
  const std::string a = ReadFile(m_dir.Path("a/greedy.csv"));
  EXPECT_GT(std::count(a.begin(), a.end(), '\n'), 15) << "a row per game minute";
  EXPECT_EQ(a, ReadFile(m_dir.Path("b/greedy.csv")));
  EXPECT_NE(a, ReadFile(m_dir.Path("c/greedy.csv")));
}

// --save names a store to start from: the run plays from its progress and leaves it as it was, byte for byte
// (the full mine's five porters and five floors show in the first row, not a fresh game's none).
TEST_F(SimRunTest, AStartStoreIsPlayedFromAndLeftAsItWas) {
  const std::string store = m_dir.Path("start.db");
  ASSERT_EQ(testsupport::LoadStore(
                store, ReadFile(std::string(std::getenv("MILLSTONE_SOURCE_DIR")) + "/bench/sim/full-mine.txt")),
            0);
  const std::string before = ReadFile(store);
  const auto result =
      RunMillstone({"--simulate", "idle", "--hours", "0.02", "--save", store, "--report", m_dir.Path("from")});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::vector<Row> rows = ReadCsv(m_dir.Path("from/idle.csv"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().at("porters"), 5);
  EXPECT_EQ(rows.front().at("floors_open"), 5);
  EXPECT_EQ(ReadFile(store), before);
}

TEST_F(SimRunTest, AShortRunKeepsItsInvariantsAndItsMilestonesAgreeWithTheCsv) {
  const std::string hours = FromEnvironment("MILLSTONE_SIM_HOURS", "0.5");
  const auto result = Simulate("greedy,ads", hours, "1", "r");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::cout << result.output; // the speed figures and the milestone table, for the CI log
  EXPECT_NE(result.output.find("x real time"), std::string::npos) << result.output;
  const auto milestones = ReadMilestones(m_dir.Path("r/milestones.csv"));
  for (const std::string strategy : {"greedy", "ads"}) {
    const std::vector<Row> rows = ReadCsv(m_dir.Path("r/" + strategy + ".csv"));
    ASSERT_EQ(rows.size(), static_cast<size_t>(std::lround(std::stod(hours) * 60)) + 1)
        << strategy << ": a row a minute";
    for (const Row& row : rows) {
      for (const char* column : {"gold", "income_per_s", "diamonds"}) {
        EXPECT_TRUE(std::isfinite(row.at(column)) && row.at(column) >= 0)
            << strategy << " at " << row.at("time_s") << " s: " << column << " " << row.at(column);
      }
    }
    const auto& times = milestones.at(strategy);
    EXPECT_FALSE(std::isnan(times.at("first merge"))) << strategy;
    if (strategy == std::string("ads")) {
      EXPECT_FALSE(std::isnan(times.at("area 2"))) << "free upgrades by advert open the second area early";
      if (std::stod(hours) >= 2) {
        EXPECT_FALSE(std::isnan(times.at("second map"))) << "and the second map within two hours";
      }
    }
    // Chains that can only come in order.
    const std::vector<std::vector<std::string>> chains = {
        {"first merge", "level 5 worker", "level 9 worker"},
        {"area 2", "floor 1", "floor 2", "floor 3", "floor 4", "floor 5"},
        {"area 2", "area 3"}};
    for (const auto& chain : chains) {
      for (size_t i = 1; i < chain.size(); ++i) {
        const double before = times.at(chain[i - 1]);
        const double after = times.at(chain[i]);
        EXPECT_TRUE(std::isnan(after) || before <= after) << strategy << ": " << chain[i - 1] << " then " << chain[i];
      }
    }
    // A milestone at t: the first row at or after t shows it, the row before does not.
    for (const auto& [name, time] : times) {
      for (const Row& row : rows) {
        if (std::isnan(time) || row.at("time_s") < time - 1e-9) {
          EXPECT_FALSE(Shows(row, name)) << strategy << ": " << name << " at " << row.at("time_s");
        } else if (row.at("time_s") < time + 60) {
          EXPECT_TRUE(Shows(row, name)) << strategy << ": " << name << " at " << row.at("time_s");
        }
      }
    }
  }
}

TEST_F(SimRunTest, BadSimulatorArgumentsAreRefusedBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  const std::string report = m_dir.Path("bad");
  const Case cases[] = {
      {{"--simulate", "greedy,lucky", "--report", report}, "unknown strategy 'lucky'"},
      {{"--simulate", "greedy", "--hours", "0", "--report", report}, "--hours"},
      {{"--simulate", "greedy", "--save", m_dir.Path("none.db"), "--report", report}, "no such store"},
  };
  for (const Case& c : cases) {
    const auto result = RunMillstone(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.says << "\n" << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("bad/greedy.csv"))) << "no run started";
}

// data,seed,strategy,milestone -> time (NaN when not reached), from a lab report's milestones.csv.
std::map<std::string, double> ReadLabMilestones(const std::string& path) {
  std::map<std::string, double> table;
  std::istringstream text(ReadFile(path));
  std::string line;
  std::getline(text, line);
  while (std::getline(text, line)) {
    const size_t last = line.rfind(',');
    const std::string time = line.substr(last + 1);
    table[line.substr(0, last)] = time.empty() ? NAN : std::stod(time);
  }
  return table;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// A mine whose income lines lost the marker the first row of workers pays at (what a designer would do by
// hand to the shipped template), and interstitials that almost never come back.
void WriteLeanOverlay(const std::string& dir) {
  const char* source = std::getenv("MILLSTONE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::istringstream shipped(ReadFile(std::string(source) + "/resources/Prefab/Map/Parts/IncomeLine.json"));
  std::string lean;
  for (std::string line; std::getline(shipped, line);) {
    if (line.find("\"Marker1\"") == std::string::npos) {
      lean += line + "\n";
    }
  }
  ASSERT_NE(lean.find("Marker2"), std::string::npos);
  std::filesystem::create_directories(dir + "/Prefab/Map/Parts");
  std::filesystem::create_directories(dir + "/SDKBundle");
  std::ofstream(dir + "/Prefab/Map/Parts/IncomeLine.json") << lean;
  std::ofstream(dir + "/SDKBundle/Settings.txt.patch") << "# a long pause between interstitials\n"
                                                          "set interstitialIntervalTime = 100000\n";
}

TEST_F(SimRunTest, AnOverlayThatPaysLessMovesItsMilestonesLaterAndTheSameSeedsRepeatTheReport) {
  const std::string overlay = m_dir.Path("lean");
  WriteLeanOverlay(overlay);
  for (const char* dir : {"a", "b"}) {
    const auto lab = RunMillstone({"--simulate", "ads,greedy", "--hours", "0.1", "--seeds", "2", "--overlay", overlay,
                                   "--report", m_dir.Path(dir)});
    ASSERT_EQ(lab.exitCode, 0) << lab.output;
  }
  const auto plain = Simulate("ads", "0.1", "1", "plain");
  ASSERT_EQ(plain.exitCode, 0) << plain.output;

  // Free upgrades open the second area within four minutes; without the first row's pay it comes later or not
  // at all, on every seed. Greedy buys often enough to meet the interstitials the overlay spaces out. The shipped
  // runs are the plain simulator's.
  const auto times = ReadLabMilestones(m_dir.Path("a/milestones.csv"));
  for (const char* seed : {"1", "2"}) {
    const double shipped = times.at("shipped," + std::string(seed) + ",ads,area 2");
    const double lean = times.at("overlay," + std::string(seed) + ",ads,area 2");
    EXPECT_LT(shipped, 300) << "seed " << seed;
    EXPECT_TRUE(std::isnan(lean) || lean > shipped) << "seed " << seed << ": " << lean << " against " << shipped;
    const std::string interstitial = "ad_Total_Interstitial_Showed";
    EXPECT_LT(
        Count(ReadFile(m_dir.Path("a/overlay/seed-" + std::string(seed) + "/greedy.analytics.jsonl")), interstitial),
        Count(ReadFile(m_dir.Path("a/shipped/seed-" + std::string(seed) + "/greedy.analytics.jsonl")), interstitial))
        << "seed " << seed;
  }
  EXPECT_EQ(ReadFile(m_dir.Path("a/shipped/seed-1/ads.csv")), ReadFile(m_dir.Path("plain/ads.csv")));
  EXPECT_NE(ReadFile(m_dir.Path("a/overlay/seed-1/ads.csv")), ReadFile(m_dir.Path("plain/ads.csv")));
  EXPECT_EQ(
      ReadFile(m_dir.Path("a/differences.txt")),
      "Prefab/Map/Parts/IncomeLine.json replaced\nSDKBundle/Settings.txt interstitialIntervalTime: 210 -> 100000\n");

  // One page with everything inside it, the same for the same seeds.
  const std::string page = ReadFile(m_dir.Path("a/report.html"));
  EXPECT_EQ(Count(page, "src=\"data:image/png;base64,"), 2u);
  for (const char* outside : {"http:", "https:", "<script", "<link"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(page.find("interstitialIntervalTime: 210 -&gt; 100000"), std::string::npos);
  EXPECT_NE(page.find("<th>rewarded: FreeUpgrade</th>"), std::string::npos);
  for (const char* file : {"report.html", "milestones.csv", "targets.csv", "differences.txt", "shipped/seed-2/ads.csv",
                           "overlay/seed-1/ads.csv", "overlay/seed-2/ads.csv"}) {
    EXPECT_EQ(ReadFile(m_dir.Path("a/" + std::string(file))), ReadFile(m_dir.Path("b/" + std::string(file)))) << file;
  }
}

TEST_F(SimRunTest, TargetsAndTheOverlaysCheckSetTheExitStatus) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> folder; // file -> text
    bool targetsGiven; // --targets FOLDER/targets.txt (the shipped data only); else --overlay FOLDER
    int exitCode;
    std::string says;
  };
  const std::string shop = "refdata/shop.txt.patch";
  const Case cases[] = {
      {"a target met",
       {{"targets.txt", "# the second area early\nads reaches area 2 before 5 min\n"}},
       true,
       0,
       "ads reaches area 2 before 5 min: shipped met"},
      {"a target missed, from the overlay's targets.txt",
       {{"targets.txt", "ads reaches area 2 before 5 min\nads reaches floor 1 before 1 min\n"}},
       false,
       4,
       "ads reaches floor 1 before 1 min: shipped MISSED"},
      {"a target that does not read",
       {{"targets.txt", "ads reaches area 2 before 5 min\nads reaches area 7 soon\n"}},
       false,
       2,
       "targets.txt:2: "},
      {"a patch that does not apply",
       {{shop, "row 1 Param = 5000\nrow 99 Param = 1\n"}},
       false,
       2,
       "shop.txt.patch:2: no row '99' in refdata/shop.txt"},
      {"a table that reads empty",
       {{"refdata/units.txt", "Unit\nUnitsID\tPart\n"}},
       false,
       2,
       "refdata/units.txt reads as an empty table"},
  };
  for (const Case& c : cases) {
    const std::string folder = m_dir.Path(std::string("folder-") + std::to_string(&c - cases));
    for (const auto& [file, text] : c.folder) {
      std::filesystem::create_directories(std::filesystem::path(folder + "/" + file).parent_path());
      std::ofstream(folder + "/" + file) << text;
    }
    const std::string report = folder + "-report";
    const auto result =
        RunMillstone({"--simulate", "ads", "--hours", "0.1", "--report", report,
                      c.targetsGiven ? "--targets" : "--overlay", c.targetsGiven ? folder + "/targets.txt" : folder});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what << "\n" << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << c.what << "\n" << result.output;
    EXPECT_EQ(std::filesystem::exists(report + "/shipped"), c.exitCode != 2) << c.what << ": played only when sound";
    if (c.exitCode == 4) {
      EXPECT_NE(ReadFile(report + "/targets.csv").find("2,\"ads reaches floor 1 before 1 min\",overlay,missed,"),
                std::string::npos);
    }
  }
}

TEST_F(SimRunTest, ARecordedWindowSessionReplaysHeadlessToTheSameStore) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string script = m_dir.Path("play.txt");
  std::ofstream(script) << "1 tap MainWindow Root/BottomPanel/Add\n"
                           "2 tap NewWorkerWindow Root/btnOK\n"
                           "3 tap MainWindow Root/BottomPanel/Add\n"
                           "4 tap MainWindow Root/btnPorter\n"
                           "5 tap MainWindow imgCtrl\n"
                           "6 drag 270 500 270 300 0.5\n"
                           "10 tap MainWindow Root/BottomPanel/Add\n"
                           "12 focus-lost\n"
                           "13 focus-gained\n"
                           "20 tap MainWindow Root/BottomPanel/Income\n"
                           "25 tap MainWindow Root/BottomPanel/Add\n";
  const std::string recording = m_dir.Path("session.txt");
  const auto window =
      testsupport::RunMillstoneDrawing({"--seconds", "30", "--save", m_dir.Path("window.db"), "--script", script,
                                        "--record", recording, "--log", m_dir.Path("window.log")});
  ASSERT_EQ(window.exitCode, 0) << window.output;
  const std::string recorded = ReadFile(recording);
  EXPECT_EQ(recorded.rfind("# millstone-recording version=", 0), 0u) << recorded;
  EXPECT_NE(recorded.find(" move "), std::string::npos) << "a drag is written as its press and its moves";

  const auto replay =
      RunMillstone({"--headless", "--save", m_dir.Path("replay.db"), "--script", recording, "--log", m_dir.Path("r")});
  ASSERT_EQ(replay.exitCode, 0) << replay.output;
  const auto before = RunMillstone({"--dump-save", m_dir.Path("window.db")});
  const auto after = RunMillstone({"--dump-save", m_dir.Path("replay.db")});
  EXPECT_NE(before.output.find("Upgrade_Level_Income_1\tint\t1"), std::string::npos) << before.output;
  EXPECT_EQ(before.output, after.output);

  // Another build's recording.
  std::string other = recorded;
  other.replace(other.find("version=") + 8, 1, "9");
  std::ofstream(m_dir.Path("other.txt")) << other;
  const auto refused = RunMillstone({"--headless", "--save", m_dir.Path("o.db"), "--script", m_dir.Path("other.txt")});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.output.find("a recording replays only on the build that made it"), std::string::npos)
      << refused.output;
}

} // namespace
