// The executable's command line as tools and players use it: a headless run, quitting on a signal, the exit
// status, the resources folder, and the store's export and import.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

using testsupport::DumpStore;
using testsupport::LoadStore;
using testsupport::MillstoneBinary;
using testsupport::ReadFile;
using testsupport::RunMillstone;
using testsupport::StoredValue;

TEST(CommandLineTest, HelpListsTheOptions) {
  const auto result = RunMillstone({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  for (const char* option : {"--headless", "--seconds", "--dump-save", "--load-save", "--script", "--lang"}) {
    EXPECT_NE(result.output.find(option), std::string::npos) << option;
  }
}

// A number the game cannot run with is refused before anything starts: status 2, a line naming the option
// and what was wrong, no store made. NaN passes every range check, and a negative autosave period used to
// turn the autosave off without a word.
TEST(CommandLineTest, NumbersTheGameCannotRunWithAreRefused) {
  const char* const notFinite = "expected a finite number >= 0";
  const struct {
    const char* option;
    const char* value;
    const char* says;
  } cases[] = {
      {"--seconds", "nan", notFinite},  {"--seconds", "inf", notFinite},
      {"--seconds", "-1", notFinite},   {"--seconds", "1e999", notFinite},
      {"--fixed-dt", "nan", notFinite}, {"--fixed-dt", "-nan", notFinite},
      {"--fixed-dt", "inf", notFinite}, {"--fixed-dt", "0", "Value 0 not in range"},
      {"--autosave", "nan", notFinite}, {"--autosave", "inf", notFinite},
      {"--autosave", "-1", notFinite},  {"--autosave", "ten", "expected a number"},
      {"--fps", "nan", notFinite},      {"--fps", "-inf", notFinite},
      {"--width", "nan", notFinite},    {"--height", "-540", notFinite},
      {"--seed", "-1", notFinite},      {"--lang", "-10", notFinite},
      {"--hours", "inf", notFinite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    testsupport::TempDir dir;
    std::ofstream(dir.Path("quit.txt")) << "0.1 quit\n"; // ends a run that was wrongly let through
    const auto result =
        RunMillstone({"--headless", c.option, c.value, "--script", dir.Path("quit.txt"), "--save", dir.Path("s.db")});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find(std::string(c.option) + ": " + c.says), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("s.db")));
  }
}

// Files beside the store or named on the command line that are no regular files are never read (a pipe
// would stop the start for ever): the reason is said, and a file the player gave is status 2.
TEST(CommandLineTest, SideFilesThatAreNoRegularFilesAreRefusedWithWhatTheyAre) {
  testsupport::TempDir dir;
  const std::string save = dir.Path("s.db");
  const std::string pipe = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(LoadStore(save, "Gold\ttext\t180\n"), 0);
  std::filesystem::create_directory(save + ".crash");
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string says;
  } cases[] = {
      {{"--headless", "--script", pipe, "--save", dir.Path("new.db")},
       2,
       "Cannot read the input script " + pipe + ": it is not a regular file"},
      {{"--load-save", save, pipe},
       2,
       "Cannot read the dump " + pipe + ": it is not a regular file; nothing was written"},
      {{"--dump-save", dir.Path("none.db")}, 2, "No preference store at " + dir.Path("none.db")},
      {{"--headless", "--seconds", "0.1", "--save", save},
       0,
       "The crash copy " + save + ".crash is a folder; moved aside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments[1]);
    const auto result = RunMillstone(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path("new.db"))) << "a refused script starts no run";
  EXPECT_FALSE(std::filesystem::exists(dir.Path("none.db"))) << "a dump creates nothing";
  EXPECT_EQ(DumpStore(save).at("Gold").value, "180");
}

TEST(CommandLineTest, HeadlessRunStopsAfterItsGameSecondsAndSaves) {
  testsupport::TempDir dir;
  const auto result =
      RunMillstone({"--headless", "--seconds", "2", "--save", dir.Path("s.db"), "--log", dir.Path("log")});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(ReadFile(dir.Path("log")).find("Quit after 120 frames; progress saved to"), std::string::npos);
}

// Without --save the store is where every earlier version kept it: a player's progress must not move.
TEST(CommandLineTest, WithoutSaveTheStoreIsInThePlayersDataFolder) {
  testsupport::TempDir dir;
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string saved = before != nullptr ? before : "";
  setenv("XDG_DATA_HOME", dir.Path("data").c_str(), 1);
  const auto result = RunMillstone({"--headless", "--seconds", "0.1", "--log", dir.Path("log")});
  if (before != nullptr) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path("data/Millstone/MillstoneMine/prefs.db"))) << result.output;
}

TEST(CommandLineTest, TerminationSignalQuitsThroughTheNormalPath) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    testsupport::TempDir dir;
    const int pid = testsupport::StartMillstone(
        {"--headless", "--realtime", "--save", dir.Path("s.db"), "--log", dir.Path("log")}, dir.Path("out"));
    // Wait until the game has started (Launch has logged), then ask it to stop.
    EXPECT_TRUE(testsupport::WaitForLog(pid, dir.Path("log"), "VornFrameWork")) << "signal " << signal;
    kill(pid, signal);
    EXPECT_EQ(testsupport::WaitForExit(pid), 0) << "signal " << signal;
    EXPECT_NE(ReadFile(dir.Path("log")).find("progress saved to"), std::string::npos) << "signal " << signal;
  }
}

// The exit status tells a clean quit from one whose progress did not reach the disk. Here another program
// holds the store's write lock for the whole run; the start-up's language choice is the change that cannot
// be written.
TEST(CommandLineTest, ExitStatusIsThreeWhenTheSaveAtQuitFails) {
  testsupport::TempDir dir;
  const std::string save = dir.Path("s.db");
  ASSERT_EQ(LoadStore(save, "Gold\ttext\t180\n"), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto locked = RunMillstone({"--headless", "--seconds", "0.5", "--save", save, "--log", dir.Path("log")});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(locked.exitCode, 3) << locked.output;
  EXPECT_NE(ReadFile(dir.Path("log")).find("Could not save the preferences at quit"), std::string::npos);
  EXPECT_EQ(DumpStore(save).count("CurLanguage"), 0u);

  const auto free = RunMillstone({"--headless", "--seconds", "0.5", "--save", save});
  EXPECT_EQ(free.exitCode, 0) << free.output;
  EXPECT_EQ(DumpStore(save).count("CurLanguage"), 1u);
}

TEST(CommandLineTest, HelpNamesTheExitStatuses) {
  const std::string help = RunMillstone({"--help"}).output;
  for (const char* status : {"0 after a clean quit", "2 for bad arguments", "3 when the progress could not"}) {
    EXPECT_NE(help.find(status), std::string::npos) << status << "\n" << help;
  }
}

// `millstone ... | head` ends the reader while the game still logs: the run goes on and saves at its quit.
TEST(CommandLineTest, ALogReaderThatGoesAwayDoesNotEndTheRun) {
  testsupport::TempDir dir;
  const std::string save = dir.Path("s.db");
  EXPECT_EQ(testsupport::RunMillstoneIntoClosedPipe({"--headless", "--seconds", "1", "--save", save}), 0);
  EXPECT_EQ(DumpStore(save).count("CurLanguage"), 1u) << "saved at quit";
}

TEST(CommandLineTest, DumpAndLoadRoundTripEscapedText) {
  testsupport::TempDir dir;
  const std::string save = dir.Path("s.db");
  const std::string dump = "Gold\ttext\t159.939998626709\n"
                           "Note\ttext\tline one\\nline\\ttwo \\\\ done\n"
                           "Ratio\tfloat\t0.1\n"
                           "TutorialID\tint\t1\n";
  ASSERT_EQ(LoadStore(save, dump), 0);
  const auto stored = DumpStore(save);
  EXPECT_EQ(stored.at("Note"), (StoredValue{"text", "line one\\nline\\ttwo \\\\ done"}));
  EXPECT_EQ(stored.at("Gold"), (StoredValue{"text", "159.939998626709"}));
  EXPECT_EQ(stored.at("Ratio"), (StoredValue{"float", "0.1"}));
  EXPECT_EQ(stored.at("TutorialID"), (StoredValue{"int", "1"}));
  EXPECT_EQ(stored.size(), 4u);
}

TEST(CommandLineTest, BadLoadNamesTheLineAndWritesNothing) {
  testsupport::TempDir dir;
  const std::string save = dir.Path("s.db");
  ASSERT_EQ(LoadStore(save, "Gold\ttext\t180\n"), 0);
  std::ofstream(dir.Path("bad.txt")) << "A\tint\t1\nB\tint\tmany\n";
  const auto result = RunMillstone({"--load-save", save, dir.Path("bad.txt")});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.output.find("bad.txt:2:"), std::string::npos) << result.output;
  const auto stored = DumpStore(save);
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.at("Gold").value, "180");
}

// A copy of the executable laid out as a package installs it: bin/millstone and share/millstone/ beside
// bin/, started from another folder. Without the data folder it says where it looked and exits 2.
TEST(CommandLineTest, InstalledLayoutFindsItsDataFolderFromAnywhere) {
  testsupport::TempDir dir;
  const std::filesystem::path prefix = dir.Path("usr");
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(prefix / "share");
  const std::filesystem::path binary = prefix / "bin" / "millstone";
  std::filesystem::copy_file(MillstoneBinary(), binary);
  std::filesystem::permissions(binary, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);

  const auto missing = RunMillstone({"--headless", "--seconds", "0.1", "--save", dir.Path("s.db")}, binary);
  if (missing.output.find("no resources folder found") == std::string::npos) {
    GTEST_SKIP() << "an installed copy of the game answers here: " << missing.output;
  }
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.output.find((prefix / "share" / "millstone").string()), std::string::npos) << missing.output;
  EXPECT_EQ(std::count(missing.output.begin(), missing.output.end(), '\n'), 1) << missing.output;

  std::filesystem::create_directory_symlink(std::filesystem::path(MillstoneBinary()).parent_path() / "resources",
                                            prefix / "share" / "millstone");
  const auto run = RunMillstone({"--headless", "--seconds", "0.5", "--save", dir.Path("s.db")}, binary);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const auto version = RunMillstone({"--version"}, binary);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.output.find("millstone " MILLSTONE_VERSION_TEXT), std::string::npos) << version.output;
  EXPECT_NE(version.output.find((prefix / "share" / "millstone").string()), std::string::npos) << version.output;
}

TEST(CommandLineTest, DataFolderThatIsNotThereIsOneLineAndStatusTwo) {
  const auto result = RunMillstone({"--headless", "--data", "/nonexistent"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.output, "millstone: the resources folder /nonexistent (from --data) is not a folder\n");
}

TEST(CommandLineTest, VersionNamesTheDataFolderInUse) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.Path("data"));
  const auto beside = RunMillstone({"--version"});
  EXPECT_EQ(beside.exitCode, 0);
  EXPECT_NE(beside.output.find((std::filesystem::path(MillstoneBinary()).parent_path() / "resources").string()),
            std::string::npos)
      << beside.output;
  const auto given = RunMillstone({"--version", "--data", dir.Path("data")});
  EXPECT_NE(given.output.find(dir.Path("data")), std::string::npos) << given.output;
}

} // namespace
