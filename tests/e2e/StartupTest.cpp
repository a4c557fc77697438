// The game's start-up as a player's first runs see it: the language choice written to the store, the
// managers started in their order, and data the start cannot use ending it before the store is touched.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

using testsupport::DumpStore;
using testsupport::ReadFile;
using testsupport::RunMillstone;
using testsupport::WaitForLog;

std::string SourceResources() { return std::string(std::getenv("MILLSTONE_SOURCE_DIR")) + "/resources"; }

struct LanguageCase {
  const char* name;
  const char* firstLang;
  const char* secondLang;
  const char* stored;
};

class StartupLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(StartupLanguage, ChoiceIsWrittenAtFirstStartAndKept) {
  testsupport::TempDir dir;
  const std::string save = dir.Path("s.db");
  ASSERT_EQ(RunMillstone({"--headless", "--seconds", "3", "--lang", GetParam().firstLang, "--save", save}).exitCode, 0);
  EXPECT_EQ(DumpStore(save).at("CurLanguage").value, GetParam().stored);
  ASSERT_EQ(RunMillstone({"--headless", "--seconds", "1", "--lang", GetParam().secondLang, "--save", save}).exitCode,
            0);
  EXPECT_EQ(DumpStore(save).at("CurLanguage").value, GetParam().stored) << "the first choice stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupLanguage,
                         testing::Values(LanguageCase{"GenericChineseIsSimplified", "6", "10", "40"},
                                         LanguageCase{"PolishFallsBackToEnglish", "27", "6", "10"},
                                         LanguageCase{"FrenchStaysFrench", "14", "10", "14"}),
                         [](const testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

TEST(StartupTest, ManagersStartInOrderAfterTheBanner) {
  testsupport::TempDir dir;
  const auto result =
      RunMillstone({"--headless", "--seconds", "1", "--save", dir.Path("s.db"), "--log", dir.Path("log")});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string log = ReadFile(dir.Path("log"));
  const char* expected[] = {" VornFrameWork Version:0.2.7",
                            "LoadTable:<shop> end !!! cnt:7",
                            "LoadTable:<units> end !!! cnt:108",
                            "Init LanguageMgr",
                            "Init ObjectPool",
                            "Init BattleMgr",
                            "Init GradeMgr",
                            "Init CurrencyMgr",
                            "Init ScoreMgr",
                            "Init ShopMgr",
                            "Init TaskMgr",
                            "Init SignMgr",
                            "Init SettingsMgr",
                            "Init BoostMgr",
                            "Init MapMgr",
                            "Init TutorialMgr",
                            "Init MapViewMgr",
                            "Init CameraCtrl"};
  size_t at = 0;
  for (const char* line : expected) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found;
  }
}

// Data the start cannot use ends the run with status 2 and a line naming the file, before anything of the
// run reaches the store: the progress in it stays as it was. A file that fails to read is made with a link
// to /proc/self/mem, a regular file whose first page is never mapped, so reading it is a real EIO.
struct BadStartCase {
  const char* name;
  const char* file; // under the data folder
  enum { Remove, Empty, Unreadable } damage;
  const char* line;
};

class StartupWithBadData : public testing::TestWithParam<BadStartCase> {};

TEST_P(StartupWithBadData, EndsWithStatus2AndKeepsTheStore) {
  testsupport::TempDir dir;
  std::filesystem::copy(SourceResources(), dir.Path("data"), std::filesystem::copy_options::recursive);
  const std::string file = dir.Path("data/") + GetParam().file;
  std::filesystem::remove(file);
  if (GetParam().damage == BadStartCase::Empty) {
    std::ofstream{file};
  } else if (GetParam().damage == BadStartCase::Unreadable) {
    std::filesystem::create_symlink("/proc/self/mem", file);
  }
  ASSERT_EQ(testsupport::LoadStore(dir.Path("s.db"), "Gold\ttext\t123456\n"), 0);
  const auto result = RunMillstone({"--headless", "--seconds", "2", "--data", dir.Path("data"), "--save",
                                    dir.Path("s.db"), "--log", dir.Path("log")});
  EXPECT_EQ(result.exitCode, 2) << result.output;
  // An unreadable file is named by its place on the disk.
  const std::string line =
      (GetParam().damage == BadStartCase::Unreadable ? dir.Path("data/") : std::string()) + GetParam().line;
  const std::string log = ReadFile(dir.Path("log"));
  EXPECT_NE(log.find("[error] " + line), std::string::npos) << log;
  EXPECT_NE(log.find("cannot start"), std::string::npos) << log;
  EXPECT_NE(result.output.find(line), std::string::npos) << "the player sees why";
  EXPECT_EQ(DumpStore(dir.Path("s.db")).at("Gold").value, "123456");
  EXPECT_EQ(DumpStore(dir.Path("s.db")).count("CurLanguage"), 0u) << "nothing of the failed start was written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupWithBadData,
    testing::Values(BadStartCase{"MissingUnits", "refdata/units.txt", BadStartCase::Remove,
                                 "refdata/units: the table is missing or has no rows"},
                    BadStartCase{"EmptyLanguage", "refdata/language.txt", BadStartCase::Empty,
                                 "refdata/language: the table is missing or has no rows"},
                    BadStartCase{"MissingMap", "Prefab/Map/Map_1.json", BadStartCase::Remove,
                                 "Prefab/Map/Map_1: map 1 has no usable template"},
                    BadStartCase{"UnreadableShopTable", "refdata/shop.txt", BadStartCase::Unreadable,
                                 "refdata/shop.txt cannot be read: Input/output error"},
                    BadStartCase{"UnreadableStartScene", "scenes/Start.json", BadStartCase::Unreadable,
                                 "scenes/Start.json cannot be read: Input/output error"}),
    [](const testing::TestParamInfo<BadStartCase>& info) { return info.param.name; });

// After the start, a template that fails to read on its first use gives its load error and the game plays
// on (it used to end in an uncaught exception).
TEST(StartupTest, ATemplateThatFailsToReadMidPlayIsReportedAndPlayGoesOn) {
  testsupport::TempDir dir;
  std::filesystem::copy(SourceResources(), dir.Path("data"), std::filesystem::copy_options::recursive);
  std::filesystem::remove(dir.Path("data/ui/Win_ShopWindow.json"));
  std::filesystem::create_symlink("/proc/self/mem", dir.Path("data/ui/Win_ShopWindow.json"));
  std::ofstream(dir.Path("script.txt")) << "1 open ShopWindow\n";
  const auto result = RunMillstone({"--headless", "--seconds", "2", "--data", dir.Path("data"), "--save",
                                    dir.Path("s.db"), "--log", dir.Path("log"), "--script", dir.Path("script.txt")});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const std::string log = ReadFile(dir.Path("log"));
  EXPECT_NE(log.find("ui/Win_ShopWindow.json cannot be read: Input/output error"), std::string::npos) << log;
  EXPECT_NE(log.find("Failed UIPrb_Local from ui/Win_ShopWindow"), std::string::npos);
  EXPECT_NE(log.find("progress saved"), std::string::npos);
}

// A hostile store (ten megabytes where a balance and a date belong) is reported at every start, but a log
// line quotes only the first 200 bytes of it.
TEST(StartupTest, AHugeStoredValueIsQuotedShortInTheLog) {
  testsupport::TempDir dir;
  const std::string huge(10 * 1024 * 1024, '7');
  ASSERT_EQ(testsupport::LoadStore(dir.Path("s.db"), "Gold\ttext\t" + huge + "x\nLastSignedTime\ttext\t" + huge + "\n"),
            0);
  const auto result =
      RunMillstone({"--headless", "--seconds", "0.5", "--save", dir.Path("s.db"), "--log", dir.Path("log")});
  EXPECT_EQ(result.exitCode, 0);
  const std::string log = ReadFile(dir.Path("log"));
  EXPECT_LT(log.size(), 100000u);
  EXPECT_LT(result.output.size(), 100000u);
  const std::string cut = std::string(200, '7') + "… (10485761 bytes)";
  EXPECT_NE(log.find("CurrencyMgr.Init: the stored \"Gold\" is \"" + cut + "\", which is not a number"),
            std::string::npos);
  EXPECT_NE(log.find("SignMgr: stored \"LastSignedTime\" \"" + std::string(200, '7') + "… (10485760 bytes)\""),
            std::string::npos);
}

// Progress reaches the disk on focus loss (and every autosave period), so a hard kill afterwards keeps it;
// without either, a hard kill loses the session, which is why the autosave exists. The run is killed
// once its log shows the save, or, when no save is expected, once a screenshot (refused headless, so
// logged) after the script's event marks that the event has passed.
struct FlushCase {
  const char* name;
  const char* script;
  const char* autosave;
  const char* killAfter; // the log line after which the run is killed
  bool saved;            // whether the start-up's changes reach the store before the kill
};

class StartupFlush : public testing::TestWithParam<FlushCase> {};

TEST_P(StartupFlush, HardKillKeepsWhatWasFlushed) {
  testsupport::TempDir dir;
  std::ofstream(dir.Path("script.txt")) << GetParam().script;
  const int pid =
      testsupport::StartMillstone({"--headless", "--realtime", "--save", dir.Path("s.db"), "--autosave",
                                   GetParam().autosave, "--script", dir.Path("script.txt"), "--log", dir.Path("log")},
                                  dir.Path("out"));
  ASSERT_TRUE(WaitForLog(pid, dir.Path("log"), "VornFrameWork"));
  EXPECT_TRUE(WaitForLog(pid, dir.Path("log"), GetParam().killAfter));
  kill(pid, SIGKILL);
  testsupport::WaitForExit(pid);
  const auto stored = DumpStore(dir.Path("s.db"));
  EXPECT_EQ(stored.count("CurLanguage") == 1, GetParam().saved) << "written at start-up, flushed or not";
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupFlush,
                         testing::Values(FlushCase{"FocusLossWrites", "0.5 focus-lost\n", "0",
                                                   "LocalSave.SaveAll: progress saved", true},
                                         FlushCase{"FocusGainDoesNot", "0.5 focus-gained\n0.6 screenshot mark.png\n",
                                                   "0", "Cannot take the screenshot mark.png", false},
                                         FlushCase{"AutosaveWrites", "", "1", "Autosave: progress saved", true}),
                         [](const testing::TestParamInfo<FlushCase>& info) { return info.param.name; });

} // namespace
