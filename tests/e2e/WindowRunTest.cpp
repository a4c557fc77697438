// The HUD and the map list in the real game, headless, driven by input scripts that tap window elements:
// the tutorial's first worker with the new-worker window, paid workers and income, the free first porter,
// and with a rich store the new area, the second map's unlock and its selection. Every tap must find its
// element (a missing one is logged as "no element"), so a window that did not open or close fails here.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

using testsupport::DumpStore;
using testsupport::LoadStore;
using testsupport::RunMillstone;
using testsupport::StoredValue;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class WindowRunTest : public ::testing::Test {
protected:
  // Runs the game headless for `seconds` with the script; the log and the analytics lines are kept.
  void Play(const std::string& script, int seconds) {
    const std::string scriptPath = m_dir.Path("script.txt");
    std::ofstream(scriptPath) << script;
    const auto result = RunMillstone({"--headless", "--seconds", std::to_string(seconds), "--save", save, "--script",
                                      scriptPath, "--log", m_dir.Path("log"), "--analytics", m_dir.Path("events")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    m_log = ReadFile(m_dir.Path("log"));
    m_events = ReadFile(m_dir.Path("events"));
    m_stored = DumpStore(save);
    EXPECT_EQ(m_log.find("no element"), std::string::npos) << "a tap missed its element:\n" << m_log;
    EXPECT_EQ(m_log.find("[error]"), std::string::npos) << m_log;
  }
  double StoredNumber(const std::string& key) const { return std::stod(Stored(key).substr(Stored(key).find(' ') + 1)); }
  // A few level-1 passes of an income line: a whole number of gold pieces from 0 to 4.
  static bool WholePasses(double earned) {
    return earned > -1e-6 && earned < 4.5 && std::abs(earned - std::round(earned)) < 1e-6;
  }
  std::string Stored(const std::string& key) const {
    const auto it = m_stored.find(key);
    return it == m_stored.end() ? "absent" : it->second.kind + " " + it->second.value;
  }

  testsupport::TempDir m_dir;
  const std::string save = m_dir.Path("s.db");
  std::string m_log, m_events;
  std::map<std::string, StoredValue> m_stored;
};

TEST_F(WindowRunTest, AFreshGameBuysWorkersIncomeAndAPorterThroughTheHud) {
  // The first press of Add: the free worker, the tutorial's first step and the new-worker window, which
  // must be closed with its OK button before the HUD can be pressed again; the next worker costs 20.06.
  Play("1 tap MainWindow Root/BottomPanel/Add\n"
       "2 tap NewWorkerWindow Root/btnOK\n"
       "3 tap MainWindow Root/BottomPanel/Add\n",
       4);
  EXPECT_EQ(Stored("TutorialID"), "int 1");
  EXPECT_EQ(Stored("Worker_1_1"), "int 0");
  EXPECT_EQ(Stored("Upgrade_Level_Add_1"), "int 2");
  EXPECT_EQ(Stored("Gold"), "text 159.939998626709");
  EXPECT_NE(m_events.find("\"NewWorkerUnlock:1:1\""), std::string::npos) << m_events;

  // From here the two workers earn a gold piece whenever one passes an income line: the rest is whole passes.
  const double beforeIncome = StoredNumber("Gold");
  Play("1 tap MainWindow Root/BottomPanel/Income\n", 2);
  EXPECT_TRUE(WholePasses(StoredNumber("Gold") - (beforeIncome - 20))) << "the first income level costs 20";
  EXPECT_EQ(Stored("Upgrade_Level_Income_1"), "int 1");

  const double beforePorter = StoredNumber("Gold");
  Play("1 tap MainWindow Root/btnPorter\n", 2);
  EXPECT_EQ(Stored("Worker_Number_1"), "int 1");
  EXPECT_TRUE(WholePasses(StoredNumber("Gold") - beforePorter)) << "the first porter is free";
  EXPECT_EQ(Stored("TutorialID"), "int 2");

  Play("1 tap MainWindow imgCtrl\n", 2);
  EXPECT_EQ(Stored("TutorialID"), "int 3") << "a tap on the play area";
}

TEST_F(WindowRunTest, WithEnoughGoldTheHudAndTheMapListOpenAnAreaAndTheSecondMap) {
  ASSERT_EQ(LoadStore(save, "Gold\ttext\t10000000\n"), 0);
  Play("1 tap MainWindow Root/btnMachine\n"
       "2 tap MainWindow Root/btnMap\n"
       "3 tap MapWindow Root/BG/Map/Map_2/btnUnlock\n"
       "4 tap MapWindow Root/BG/Map/Map_2/btnSelect\n"
       "5 tap MainWindow Root/btnMap\n"
       "6 tap MapWindow Root/BG/btnClose\n",
       7);
  EXPECT_EQ(Stored("Map_Level_1"), "int 2");
  EXPECT_EQ(Stored("Map_Level_2"), "int 1");
  EXPECT_EQ(Stored("Current_Map_ID_Key"), "int 2");
  EXPECT_EQ(Stored("Gold"), "text 1998000") << "2000 for the area, 8000000 for the map";

  // Back on map 1 through the list; the area button of map 2 would cost 10000.
  Play("1 tap MainWindow Root/btnMap\n"
       "2 tap MapWindow Root/BG/Map/Map_1/btnSelect\n",
       3);
  EXPECT_EQ(Stored("Current_Map_ID_Key"), "int 1");
}

// Escape ("back" in a script) closes the map list as its close button does, so the HUD under it answers
// again; with the list left open the same tap lands on the list's mask and buys nothing.
TEST_F(WindowRunTest, BackClosesTheTopDialogAndOtherwiseDoesNothing) {
  ASSERT_EQ(LoadStore(save, "Gold\ttext\t10000000\n"), 0);
  Play("1 back\n"
       "2 tap MainWindow Root/btnMap\n"
       "3 tap MainWindow Root/btnMachine\n",
       4);
  EXPECT_EQ(Stored("Map_Level_1"), "absent") << "the open list covers the HUD";
  Play("1 tap MainWindow Root/btnMap\n"
       "2 back\n"
       "3 tap MainWindow Root/btnMachine\n"
       "4 back\n",
       5);
  EXPECT_EQ(Stored("Map_Level_1"), "int 2");
  EXPECT_EQ(Stored("Gold"), "text 9998000");
}

} // namespace
