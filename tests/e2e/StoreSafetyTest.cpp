// Progress that is never thrown away, as a tester checks it on the real executable: dumps beside a game that
// commits at every frame, one game per store, a file-size limit and a read-only folder under the store, a
// damaged page, a folder at the store's path, --dump-save on stores it cannot read, and values a store should
// never hold.
//
// The stored first-start date "probe" is the sign that the game played from the stored progress: only a game
// that read it logs that it is not a date (and, unlike a value out of range, it is not written over).
#include <cstdlib>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DumpStore;
using testsupport::LoadStore;
using testsupport::MillstoneBinary;
using testsupport::ReadFile;
using testsupport::RunMillstone;
using testsupport::WaitForLog;

constexpr const char* PROGRESS =
    "Gold\ttext\t999\nVORNSDK_COUNT_MINUTE_KEY\tint\t0\nVORNSDK_FIRST_TIME_KEY\ttext\tprobe\n";
constexpr const char* READ_THE_STORED_PROGRESS =
    "VornSDKTime.Start: the stored \"VORNSDK_FIRST_TIME_KEY\" is \"probe\", which is not a date";

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool AnyMovedAside(const std::string& folder) {
  const std::vector<std::string> names = Names(folder);
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& name) { return name.find(".corrupt-") != std::string::npos; });
}

class StoreSafety : public testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(LoadStore(m_save, PROGRESS), 0); }

  // The game's data as a copy that everyone may read: as nobody, the build's own folder may be out of reach
  // (a checkout under /root).
  std::string WorldReadableData() {
    const std::string data = m_dir.Path("data");
    fs::copy(fs::path(std::getenv("MILLSTONE_SOURCE_DIR")) / "resources", data, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
      fs::permissions(entry.path(), entry.is_directory()
                                        ? fs::perms::all
                                        : fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }
    fs::permissions(data, fs::perms::all);
    return data;
  }

  // Runs the game as a player whom file permissions bind: this user, or nobody when the tests run as root
  // (root reads and writes whatever the permissions say). Nullopt when that cannot be done here.
  static std::optional<testsupport::ProcessResult> RunBoundByPermissions(const std::vector<std::string>& game) {
    if (geteuid() != 0) {
      return RunMillstone(game);
    }
    if (!fs::exists("/usr/bin/setpriv")) {
      return std::nullopt;
    }
    std::vector<std::string> arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", MillstoneBinary()};
    arguments.insert(arguments.end(), game.begin(), game.end());
    return RunMillstone(arguments, "/usr/bin/setpriv");
  }

  testsupport::TempDir m_dir;
  const std::string m_folder = m_dir.Path("");
  const std::string m_save = m_dir.Path("s.db");
  const std::string m_log = m_dir.Path("log");
};

// A game commits at every frame (--autosave 0.0005) while dumps read the store and a second game tries it:
// every dump reads, the second game is refused with status 2, and the store is never moved aside.
TEST_F(StoreSafety, DumpsBesideASavingGameNeverMoveItsStore) {
  const int game = testsupport::StartMillstone(
      {"--headless", "--realtime", "--autosave", "0.0005", "--save", m_save, "--log", m_log}, m_dir.Path("out"));
  ASSERT_TRUE(WaitForLog(game, m_log, "Autosave: progress saved")) << ReadFile(m_dir.Path("out"));

  const auto second = RunMillstone({"--headless", "--seconds", "0.5", "--save", m_save});
  EXPECT_EQ(second.exitCode, 2) << second.output;
  EXPECT_NE(second.output.find("is in use by another running game"), std::string::npos) << second.output;

  int failed = 0;
  for (int dump = 0; dump < 100; ++dump) {
    const auto result = RunMillstone({"--dump-save", m_save});
    failed += result.exitCode == 0 && result.output.find("Gold\ttext\t") != std::string::npos ? 0 : 1;
  }
  EXPECT_EQ(failed, 0);
  kill(game, SIGTERM);
  EXPECT_EQ(testsupport::WaitForExit(game), 0) << ReadFile(m_log);
  EXPECT_FALSE(AnyMovedAside(m_folder));
  EXPECT_EQ(ReadFile(m_log).find("[error]"), std::string::npos) << ReadFile(m_log);
}

// A file-size limit (a full disk to SQLite: it cannot make its shared-memory file) under the store: the game
// plays from the stored progress, says why it cannot save, and exits with status 3; the file stays, and the
// next run with room saves everything.
TEST_F(StoreSafety, AFullDiskKeepsTheStoreAndTheNextRunSaves) {
  if (!fs::exists("/usr/bin/prlimit")) {
    GTEST_SKIP() << "no prlimit to set a file-size limit";
  }
  const auto full = RunMillstone({"--fsize=8192", MillstoneBinary(), "--headless", "--seconds", "2", "--autosave",
                                  "0.5", "--save", m_save, "--log", m_log},
                                 "/usr/bin/prlimit");
  EXPECT_EQ(full.exitCode, 3) << full.output;
  const std::string log = ReadFile(m_log);
  EXPECT_NE(log.find(READ_THE_STORED_PROGRESS), std::string::npos) << log;
  EXPECT_NE(log.find("File too large"), std::string::npos) << "the system's error text\n" << log;
  EXPECT_FALSE(AnyMovedAside(m_folder));
  EXPECT_EQ(DumpStore(m_save).at("Gold").value, "999");
  EXPECT_EQ(DumpStore(m_save).count("CurLanguage"), 0u) << "nothing written in the run without room";

  const auto roomy = RunMillstone({"--headless", "--seconds", "1", "--save", m_save});
  EXPECT_EQ(roomy.exitCode, 0) << roomy.output;
  const auto stored = DumpStore(m_save);
  EXPECT_EQ(stored.at("Gold").value, "999");
  EXPECT_EQ(stored.count("CurLanguage"), 1u);
}

// A read-only save folder: the game plays from the stored progress and its run ends with status 3, having
// moved and made nothing. As root a folder's mode does not stop writes, so the game then runs as nobody.
TEST_F(StoreSafety, AReadOnlyFolderIsPlayedFromAndLeftAsItWas) {
  fs::create_directory(m_dir.Path("ro"));
  const std::string save = m_dir.Path("ro/s.db");
  ASSERT_EQ(LoadStore(save, PROGRESS), 0);
  fs::remove(save + ".lock");
  fs::create_directory(m_dir.Path("logs"));
  fs::permissions(m_dir.Path("logs"), fs::perms::all);
  fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(m_dir.Path("ro"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::vector<std::string> before = Names(m_dir.Path("ro"));
  const std::string log = m_dir.Path("logs/log");
  const std::optional<testsupport::ProcessResult> run = RunBoundByPermissions(
      {"--headless", "--seconds", "1.5", "--save", save, "--log", log, "--data", WorldReadableData()});
  fs::permissions(m_dir.Path("ro"), fs::perms::owner_all);
  if (!run) {
    GTEST_SKIP() << "running as root without setpriv: a read-only folder cannot be made";
  }
  const testsupport::ProcessResult& result = *run;

  EXPECT_EQ(result.exitCode, 3) << result.output;
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find(READ_THE_STORED_PROGRESS), std::string::npos) << text;
  EXPECT_NE(text.find("cannot be written now"), std::string::npos) << text;
  EXPECT_EQ(Names(m_dir.Path("ro")), before);
  EXPECT_EQ(DumpStore(save).at("Gold").value, "999");
}

// A store the player cannot read (a file of another user's, mode 000): the game does not start, says why in
// one line with status 2, and leaves every file as it was; the progress is there once the file reads again.
TEST_F(StoreSafety, AStoreThePlayerCannotReadIsNeverWrittenOver) {
  fs::permissions(m_folder, fs::perms::all);
  fs::create_directory(m_dir.Path("logs"));
  fs::permissions(m_dir.Path("logs"), fs::perms::all);
  fs::remove(m_save + ".lock");
  fs::permissions(m_save, fs::perms::none);
  const std::string before = ReadFile(m_save);
  const std::vector<std::string> names = Names(m_folder);
  const std::string log = m_dir.Path("logs/log");
  const std::optional<testsupport::ProcessResult> run = RunBoundByPermissions(
      {"--headless", "--seconds", "1", "--save", m_save, "--log", log, "--data", WorldReadableData()});
  fs::permissions(m_save, fs::perms::owner_read | fs::perms::owner_write);
  if (!run) {
    GTEST_SKIP() << "running as root without setpriv: an unreadable file cannot be made";
  }
  EXPECT_EQ(run->exitCode, 2) << run->output;
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("The preference store " + m_save + " cannot be read: Permission denied; the game does not start"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find(READ_THE_STORED_PROGRESS), std::string::npos) << "the game did not play" << text;
  std::vector<std::string> after = Names(m_folder);
  std::erase(after, "data");
  std::erase(after, "s.db.lock");
  EXPECT_EQ(after, names) << "nothing moved aside or made";
  EXPECT_EQ(ReadFile(m_save), before);
  EXPECT_EQ(DumpStore(m_save).at("Gold").value, "999");
}

// One page of the store overwritten by garbage: the game moves it aside, starts from the newest backup
// and says so in one line.
TEST_F(StoreSafety, ADamagedPageStartsFromTheNewestBackup) {
  ASSERT_EQ(RunMillstone({"--headless", "--seconds", "1", "--save", m_save}).exitCode, 0);
  ASSERT_TRUE(fs::exists(m_save + ".bak1"));
  {
    std::fstream file(m_save, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096);
    const std::string garbage(4096, '\xab');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  const auto result = RunMillstone({"--headless", "--seconds", "1", "--save", m_save, "--log", m_log});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const std::string log = ReadFile(m_log);
  EXPECT_NE(log.find("; moved it to " + m_save + ".corrupt-"), std::string::npos) << log;
  EXPECT_NE(log.find(" and restored " + m_save + ".bak1"), std::string::npos) << log;
  EXPECT_NE(log.find(READ_THE_STORED_PROGRESS), std::string::npos) << log;
  EXPECT_EQ(DumpStore(m_save).at("Gold").value, "999");
}

// A folder where the store belongs is refused with one clear line and status 2, and nothing is renamed.
TEST_F(StoreSafety, AFolderAtTheStorePathIsRefused) {
  fs::create_directory(m_dir.Path("folder.db"));
  const std::vector<std::string> before = Names(m_folder);
  const auto game = RunMillstone({"--headless", "--seconds", "0.5", "--save", m_dir.Path("folder.db")});
  EXPECT_EQ(game.exitCode, 2) << game.output;
  EXPECT_NE(game.output.find("The preference store " + m_dir.Path("folder.db") + " is a folder"), std::string::npos)
      << game.output;
  const auto dump = RunMillstone({"--dump-save", m_dir.Path("folder.db")});
  EXPECT_EQ(dump.exitCode, 2) << dump.output;
  EXPECT_EQ(Names(m_folder), before);
}

// --dump-save reads only: a store it cannot read is one line naming why and status 2; nothing is moved
// or made, not even a -wal or -shm file.
TEST_F(StoreSafety, DumpSaveOfAStoreItCannotReadChangesNothing) {
  const std::vector<std::string> healthy = Names(m_folder);
  ASSERT_EQ(RunMillstone({"--dump-save", m_save}).exitCode, 0);
  EXPECT_EQ(Names(m_folder), healthy) << "a healthy store is read without a trace";

  std::ofstream(m_dir.Path("garbage.db")) << std::string(5000, 'G');
  const std::vector<std::string> before = Names(m_folder);
  const auto result = RunMillstone({"--dump-save", m_dir.Path("garbage.db")});
  EXPECT_EQ(result.exitCode, 2) << result.output;
  EXPECT_NE(result.output.find("is not a SQLite database"), std::string::npos) << result.output;
  EXPECT_EQ(Names(m_folder), before);
  EXPECT_EQ(ReadFile(m_dir.Path("garbage.db")), std::string(5000, 'G'));
}

// A store with values no game could have written (edited by hand, or damaged): every value the game reads is
// brought into its range with one warning naming the key, and the value the game played with is what the
// quit saves, so the next start is quiet.
TEST(HostileStore, EveryValueIsBroughtIntoRangeOnceAndStored) {
  const struct {
    const char* key;
    const char* kind;
    const char* stored;
    const char* used;    // as the dump shows it after the run
    const char* warning; // empty: the value is in range
  } rows[] = {
      {"Upgrade_Level_Merge_1", "int", "2147483647", "78720",
       "UpgradeInfo: the stored \"Upgrade_Level_Merge_1\" is 2147483647, outside 0 ... 78720; 78720 is used"},
      {"Upgrade_Level_Add_2", "int", "2147483647", "157464", "outside 0 ... 157464"},
      {"Upgrade_Level_Income_1", "int", "99999", "21", "outside 0 ... 21"},
      {"Animal_Key_1_8_3", "int", "99999", "9", "WorkerInfo: the stored \"Animal_Key_1_8_3\" is 99999"},
      {"Floor_Level_Map1_2", "int", "-7", "0", "FloorInfo: the stored \"Floor_Level_Map1_2\" is -7"},
      {"Map_Level_2", "int", "99999", "3", "MapInfo: the stored \"Map_Level_2\" is 99999, outside 0 ... 3"},
      {"Worker_Number_1", "int", "99999", "5", "MapInfo: the stored \"Worker_Number_1\" is 99999, outside 0 ... 5"},
      {"TutorialID", "int", "99999", "4", "TutorialMgr.Init: the stored \"TutorialID\" is 99999, outside 0 ... 4"},
      {"CurLanguage", "int", "99999", "15", "LanguageMgr.Init: the stored \"CurLanguage\" is 99999, which is none"},
      {"Grade", "int", "-5", "1", "GradeMgr.Init: the stored \"Grade\" is -5, outside 1 ... 21474835"},
      {"BestScore", "int", "-9", "0", "the stored \"BestScore\" is -9, outside 0 ... 2147483647"},
      {"PLAYER_AD_COUNT", "int", "-2147483648", "0", "AdManager.Init: the stored \"PLAYER_AD_COUNT\" is -2147483648"},
      {"PLAYER_INTERSTITIAL_AD_COUNT", "int", "2147483647", "2147483647", ""},
      {"VORNSDK_COUNT_MINUTE_KEY", "int", "99999", "300", "the stored \"VORNSDK_COUNT_MINUTE_KEY\" is 99999"},
      {"VORNSDK_FIRST_TIME_KEY", "text", "13/45/2026", "13/45/2026",
       "VornSDKTime.Start: the stored \"VORNSDK_FIRST_TIME_KEY\" is \"13/45/2026\", which is not a date"},
  };
  testsupport::TempDir dir;
  std::string dump;
  for (const auto& row : rows) {
    dump += std::string(row.key) + "\t" + row.kind + "\t" + row.stored + "\n";
  }
  ASSERT_EQ(LoadStore(dir.Path("s.db"), dump), 0);
  const std::vector<std::string> run = {"--headless", "--seconds", "0.5", "--lang", "15", "--save", dir.Path("s.db")};
  auto withLog = [&](const char* name) {
    std::vector<std::string> arguments = run;
    arguments.insert(arguments.end(), {"--log", dir.Path(name)});
    return arguments;
  };
  const auto first = RunMillstone(withLog("first"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::string log = ReadFile(dir.Path("first"));
  const auto stored = DumpStore(dir.Path("s.db"));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    const std::string quoted = "the stored \"" + std::string(row.key) + "\"";
    int warnings = 0;
    for (std::size_t at = log.find(quoted); at != std::string::npos; at = log.find(quoted, at + 1)) {
      ++warnings;
    }
    EXPECT_EQ(warnings, *row.warning == '\0' ? 0 : 1) << log;
    EXPECT_NE(log.find(row.warning), std::string::npos) << log;
    ASSERT_TRUE(stored.contains(row.key));
    EXPECT_EQ(stored.at(row.key).value, row.used);
  }
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  const auto second = RunMillstone(withLog("second"));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const std::string again = ReadFile(dir.Path("second"));
  EXPECT_EQ(again.find("outside"), std::string::npos) << again;
  EXPECT_EQ(again.find("none of the game's languages"), std::string::npos) << again;
}

// A recording whose header puts the clock 285 million years before year 1 is refused before anything is
// played, so no date the next start could not read is ever stored.
TEST(HostileStore, ARecordingsClockOutsideTheCalendarIsRefusedAndStoresNothing) {
  testsupport::TempDir dir;
  ASSERT_EQ(RunMillstone({"--headless", "--seconds", "0.2", "--save", dir.Path("r.db"), "--record", dir.Path("rec")})
                .exitCode,
            0);
  std::string recording = ReadFile(dir.Path("rec"));
  const std::size_t clock = recording.find("clock=");
  ASSERT_NE(clock, std::string::npos) << recording;
  recording.replace(clock, recording.find(' ', clock) - clock, "clock=-9000000000000000");
  std::ofstream(dir.Path("hostile")) << recording;

  const auto replay = RunMillstone(
      {"--headless", "--save", dir.Path("s.db"), "--script", dir.Path("hostile"), "--log", dir.Path("replay")});
  EXPECT_EQ(replay.exitCode, 2) << replay.output;
  EXPECT_NE(replay.output.find("lies outside the dates the game can keep"), std::string::npos) << replay.output;
  EXPECT_FALSE(fs::exists(dir.Path("s.db"))) << "nothing was played or stored";
}

} // namespace
