// The balance simulator and recorded sessions, run as a tester would, through the real executable:
// a seed repeats a run and another seed plays another; a short run's report holds no NaN or negative
// balance, its milestones come in order and each agrees with the CSV; a recorded window session (half a
// minute of real time here; two minutes by hand) replays headless to the same store, and a recording from another build
// is refused.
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
  // Under AddressSanitizer the software GL driver's own allocations are reported as leaks once it is unloaded
  // (from an "<unknown module>"): the window run is not checked for leaks; every headless run still is.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanBefore = asan != nullptr ? asan : "";
  setenv("ASAN_OPTIONS", (asanBefore + (asanBefore.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  const auto window = RunMillstone({"--seconds", "30", "--save", m_dir.Path("window.db"), "--script", script,
                                    "--record", recording, "--log", m_dir.Path("window.log")});
  if (asan != nullptr) {
    setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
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
