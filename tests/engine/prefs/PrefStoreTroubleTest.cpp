// Trouble is not damage: a store that cannot be read or written now stays where it is, the game plays from
// what could be read, keeps its changes and saves them once the file can be written again. Also the checks
// that must never mistake a concurrent commit for damage, the folder at the store's path, the instance lock,
// the backups that replace a damaged store, and the dump's read that leaves nothing behind.
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "FaultyFileSystem.h"
#include "PrefTestFiles.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefDatabase.h"
#include "engine/prefs/PrefStore.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefDatabase;
using engine::PrefStore;
using prefs_test::FaultyFileSystem;

int Errors(const LogCapture& log) {
  int count = 0;
  for (const LogCapture::Line& line : log.Lines()) {
    count += line.level == LogLevel::Error ? 1 : 0;
  }
  return count;
}

std::string ErrorLines(const LogCapture& log) {
  std::string text;
  for (const LogCapture::Line& line : log.Lines()) {
    if (line.level == LogLevel::Error) {
      text += line.message + "\n";
    }
  }
  return text;
}

class PrefStoreTrouble : public testing::Test {
protected:
  // A saved store holding Gold 500 and TutorialID 3, closed again.
  void WriteProgress() {
    auto store = PrefStore::OpenFile(m_path);
    store->SetString("Gold", "500");
    store->SetInt("TutorialID", 3);
    ASSERT_TRUE(store->Save());
  }

  prefs_test::TempFolder m_folder;
  const std::string m_path = m_folder.File("prefs.db");
};

// The fault is switched on at the open, or only for the saves after it; either way the file is never moved,
// the session plays from what could be read, one error line says what failed, and once the fault is gone the
// next save holds every change of the session and what the file held before.
struct TroubleCase {
  const char* name;
  bool faultAtOpen;
  std::function<void(FaultyFileSystem&, bool on)> fault;
  PrefStore::Status status; // at the open
  bool readsProgress;       // the session starts from the stored progress
  const char* reason;       // part of the first error line
};

void PrintTo(const TroubleCase& trouble, std::ostream* out) { *out << trouble.name; }

const TroubleCase TROUBLE_CASES[] = {
    {"FullDiskWhileSaving", false, [](FaultyFileSystem& fs, bool on) { fs.fullDisk = on; }, PrefStore::Status::Ready,
     true, "database or disk is full"},
    {"FullDiskAtTheOpen", true, [](FaultyFileSystem& fs, bool on) { fs.fullDisk = on; }, PrefStore::Status::ReadOnly,
     true, "cannot be written now"},
    {"ReadOnlyFileAtTheOpen", true, [](FaultyFileSystem& fs, bool on) { fs.readOnly = on; },
     PrefStore::Status::ReadOnly, true, "cannot be written now"},
};

class PrefStoreTroubleCases : public PrefStoreTrouble, public testing::WithParamInterface<TroubleCase> {};

TEST_P(PrefStoreTroubleCases, TheFileStaysAndTheChangesReachItOnceItCanBeWritten) {
  const TroubleCase& trouble = GetParam();
  WriteProgress();
  const std::vector<std::string> names = m_folder.Names();
  FaultyFileSystem fs;
  {
    LogCapture log;
    if (trouble.faultAtOpen) {
      trouble.fault(fs, true);
    }
    auto store = PrefStore::OpenFile(m_path);
    EXPECT_EQ(store->OpenStatus(), trouble.status);
    EXPECT_EQ(store->GetInt("TutorialID"), trouble.readsProgress ? 3 : 0);
    trouble.fault(fs, true);

    store->SetInt("TutorialID", 4);
    store->SetString("Diamond", "7");
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(Errors(log), 1) << "said once:\n" << ErrorLines(log);
    EXPECT_TRUE(log.Contains(LogLevel::Error, trouble.reason)) << ErrorLines(log);
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(m_folder.Names(), names) << "nothing moved aside or made";

    trouble.fault(fs, false);
    ASSERT_TRUE(store->Save()) << ErrorLines(log);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Preferences saved to " + m_path + " again"));
    store->SetInt("TutorialID", 5);
    EXPECT_TRUE(store->Save()) << "later saves go on working";
  }
  LogCapture log;
  auto reopened = PrefStore::OpenFile(m_path);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].message;
  EXPECT_EQ(reopened->GetInt("TutorialID"), 5);
  EXPECT_EQ(reopened->GetString("Diamond"), "7");
  EXPECT_EQ(reopened->GetString("Gold"), "500") << "a key the session never set is kept as it was";
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreTroubleCases, testing::ValuesIn(TROUBLE_CASES),
                         [](const testing::TestParamInfo<TroubleCase>& info) { return info.param.name; });

// Every file in the folder with its size and a hash of its bytes, but the instance lock (made beside any
// store the game opens).
std::vector<std::string> FolderContent(const prefs_test::TempFolder& folder) {
  std::vector<std::string> content;
  for (const std::string& name : folder.Names()) {
    if (!name.ends_with(".lock")) {
      const std::string bytes = prefs_test::ReadBytes(folder.File(name));
      content.push_back(name + " " + std::to_string(bytes.size()) + " " +
                        std::to_string(std::hash<std::string>{}(bytes)));
    }
  }
  return content;
}

// A store that cannot be read is never written by the run that could not read it (a save would put a fresh
// game in the place of progress the run never saw): after its tries the open gives up with one error line,
// the store is not usable, and every file beside it stays as it was, byte for byte. An I/O error is never
// taken for damage, wherever in the open it strikes: in the check of the store, or in the check of the
// backup that would replace a damaged store.
struct UnreadableCase {
  const char* name;
  std::function<void(FaultyFileSystem&, const std::string& path)> fault;
  const char* reason; // part of the error line
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) { *out << unreadable.name; }

void DamageOnePage(const std::string& path) {
  std::string bytes = prefs_test::ReadBytes(path);
  std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xab');
  prefs_test::WriteBytes(path, bytes);
}

const UnreadableCase UNREADABLE_CASES[] = {
    {"EveryRead", [](FaultyFileSystem& fs, const std::string&) { fs.readError = true; }, "disk I/O error"},
    {"AfterOneRead", [](FaultyFileSystem& fs, const std::string&) { fs.readsUntilError = 1; }, "I/O error"},
    {"AfterTwoReads", [](FaultyFileSystem& fs, const std::string&) { fs.readsUntilError = 2; }, "I/O error"},
    {"AfterThreeReads", [](FaultyFileSystem& fs, const std::string&) { fs.readsUntilError = 3; }, "I/O error"},
    {"AfterFiveReads", [](FaultyFileSystem& fs, const std::string&) { fs.readsUntilError = 5; }, "I/O error"},
    {"AfterEightReads", [](FaultyFileSystem& fs, const std::string&) { fs.readsUntilError = 8; }, "I/O error"},
    {"TheBackupOfADamagedStore",
     [](FaultyFileSystem& fs, const std::string& path) {
       DamageOnePage(path);
       fs.unreadableFile = path + ".bak1";
     },
     "its backup"},
};

class PrefStoreUnreadable : public PrefStoreTrouble, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(PrefStoreUnreadable, IsNeverWrittenAndEveryFileStaysAsItWas) {
  {
    auto store = PrefStore::OpenFile(m_path);
    for (int key = 0; key < 300; ++key) { // a store of several pages, so that reads go on into the check
      store->SetString("Key_" + std::to_string(key), std::string(40, 'k'));
    }
    store->SetString("Gold", "1000000000000");
    store->SetInt("TutorialID", 9);
    ASSERT_TRUE(store->Save());
    ASSERT_TRUE(store->Backup());
  }
  FaultyFileSystem fs;
  GetParam().fault(fs, m_path);
  const std::vector<std::string> before = FolderContent(m_folder);

  LogCapture log;
  auto store = PrefStore::OpenFile(m_path, PrefStore::Lock::Exclusive);
  EXPECT_EQ(store->OpenStatus(), PrefStore::Status::Unreadable);
  EXPECT_FALSE(store->Usable());
  EXPECT_EQ(Errors(log), 1) << ErrorLines(log);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "The preference store " + m_path + " ")) << ErrorLines(log);
  EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().reason)) << ErrorLines(log);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "; the game does not start")) << ErrorLines(log);
  store->SetString("Gold", "160");
  store->SetInt("TutorialID", 1);
  EXPECT_FALSE(store->Save());
  (void)store->Backup(); // nothing saved, nothing to back up
  store.reset();
  EXPECT_EQ(FolderContent(m_folder), before) << "nothing moved aside, restored, made or written";

  fs.readError = false;
  fs.unreadableFile.clear();
  fs.readsUntilError = -1;
  auto later = PrefStore::OpenFile(m_path);
  if (GetParam().fault != nullptr && std::string(GetParam().name) != "TheBackupOfADamagedStore") {
    EXPECT_EQ(later->OpenStatus(), PrefStore::Status::Ready);
    EXPECT_EQ(later->GetString("Gold"), "1000000000000") << "the progress is there for the next start";
    EXPECT_EQ(later->GetInt("TutorialID"), 9);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreUnreadable, testing::ValuesIn(UNREADABLE_CASES),
                         [](const testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

// A read that fails once (a busy disk, a permission put back a moment later), wherever in the open it comes
// (at the first read, in the middle of the check, while the rows are read), is read through on a later try:
// the store's progress, no error, nothing moved aside.
TEST_F(PrefStoreTrouble, AReadErrorThatPassesIsReadOnALaterTry) {
  WriteProgress();
  const std::vector<std::string> names = m_folder.Names();
  for (int goodReads = 0; goodReads <= 8; ++goodReads) {
    FaultyFileSystem fs;
    int reads = 0;
    fs.failingReads = goodReads == 0 ? 1 : 0;
    fs.onRead = [&] {
      if (++reads == goodReads) {
        fs.failingReads = 1;
      }
    };
    LogCapture log;
    auto store = PrefStore::OpenFile(m_path);
    EXPECT_EQ(store->OpenStatus(), PrefStore::Status::Ready) << "after " << goodReads << " good reads";
    EXPECT_EQ(Errors(log), 0) << ErrorLines(log);
    const bool struck = fs.failingReads == 0 && reads >= goodReads; // the open made that many reads and more
    EXPECT_EQ(log.Contains(LogLevel::Info, "was read at try 2 of 3"), struck) << "after " << goodReads << " reads";
    EXPECT_EQ(store->GetInt("TutorialID"), 3);
    store.reset();
    EXPECT_EQ(m_folder.Names(), names);
  }
}

// Another process commits at every read the check makes (a game saving while --dump-save or a second game
// opens the store): each look must see one commit, rows and checksum alike, and never call the store damaged.
TEST_F(PrefStoreTrouble, ACommitDuringTheCheckIsNeverDamage) {
  WriteProgress();
  auto game = PrefStore::OpenFile(m_path); // keeps the write-ahead log open, as a running game does
  FaultyFileSystem fs;
  int commits = 0;
  fs.onRead = [&] {
    if (commits < 40) {
      game->SetString("Gold", std::to_string(600 + ++commits));
      game->SetInt("Coins_" + std::to_string(commits % 5), commits);
      ASSERT_TRUE(game->Save());
    }
  };
  for (int look = 0; look < 4; ++look) {
    const PrefDatabase::Opened snapshot = PrefDatabase::ReadSnapshot(m_path);
    EXPECT_EQ(snapshot.status, PrefDatabase::Status::ReadOnly) << snapshot.problem;
    LogCapture log;
    auto other = PrefStore::OpenFile(m_path);
    EXPECT_EQ(Errors(log), 0) << ErrorLines(log);
    EXPECT_EQ(other->OpenStatus(), PrefStore::Status::Ready);
  }
  EXPECT_GE(commits, 10) << "the other process committed during the checks";
  for (const std::string& name : m_folder.Names()) {
    EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
  }
}

// A folder where the store belongs is refused and left as it is: no rename, no lock file, no store.
TEST_F(PrefStoreTrouble, AFolderAtThePathIsRefusedAndLeftAlone) {
  std::filesystem::create_directory(m_path);
  prefs_test::WriteBytes(m_path + "/inside", "a player's file");
  LogCapture log;
  auto store = PrefStore::OpenFile(m_path, PrefStore::Lock::Exclusive);
  EXPECT_EQ(store->OpenStatus(), PrefStore::Status::Refused);
  EXPECT_FALSE(store->Usable());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "The preference store " + m_path + " is a folder")) << ErrorLines(log);
  store->SetInt("TutorialID", 1);
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"prefs.db"}));
  EXPECT_EQ(prefs_test::ReadBytes(m_path + "/inside"), "a player's file");
  EXPECT_EQ(PrefDatabase::ReadSnapshot(m_path).status, PrefDatabase::Status::Refused);
}

TEST_F(PrefStoreTrouble, OneGameAtATimeHoldsTheStore) {
  WriteProgress();
  auto first = PrefStore::OpenFile(m_path, PrefStore::Lock::Exclusive);
  ASSERT_EQ(first->OpenStatus(), PrefStore::Status::Ready);
  {
    LogCapture log;
    auto second = PrefStore::OpenFile(m_path, PrefStore::Lock::Exclusive);
    EXPECT_EQ(second->OpenStatus(), PrefStore::Status::InUse);
    EXPECT_FALSE(second->Usable());
    EXPECT_FALSE(second->HasKey("Gold")) << "a store in use is not read";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is in use by another running game")) << ErrorLines(log);
  }
  // A reader beside the game takes no lock.
  EXPECT_EQ(PrefDatabase::ReadSnapshot(m_path).entries.size(), 2u);
  first.reset();
  EXPECT_EQ(PrefStore::OpenFile(m_path, PrefStore::Lock::Exclusive)->OpenStatus(), PrefStore::Status::Ready);
}

// Reading for the dump makes no -wal or -shm file (a store nobody has open is read as an immutable file),
// and a damaged store is reported, not moved.
TEST_F(PrefStoreTrouble, TheDumpsReadLeavesTheFolderAsItWas) {
  WriteProgress();
  const std::vector<std::string> names = m_folder.Names();
  const PrefDatabase::Opened snapshot = PrefDatabase::ReadSnapshot(m_path);
  EXPECT_EQ(snapshot.status, PrefDatabase::Status::ReadOnly);
  EXPECT_EQ(prefs_test::Describe(snapshot.entries), (std::vector<std::string>{"Gold text 500", "TutorialID int 3"}));
  EXPECT_EQ(m_folder.Names(), names);

  std::string bytes = prefs_test::ReadBytes(m_path);
  const std::size_t at = bytes.find("500");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = '9';
  prefs_test::WriteBytes(m_path, bytes);
  const PrefDatabase::Opened damaged = PrefDatabase::ReadSnapshot(m_path);
  EXPECT_EQ(damaged.status, PrefDatabase::Status::Trouble);
  EXPECT_NE(damaged.problem.find("does not match its checksum"), std::string::npos) << damaged.problem;
  EXPECT_EQ(m_folder.Names(), names);
  EXPECT_EQ(prefs_test::ReadBytes(m_path), bytes);
}

// Backups a day apart keep one generation a day; a damaged store is replaced by the newest backup that passes
// its check, with one line naming the store, where it went and the backup.
TEST_F(PrefStoreTrouble, ADamagedStoreComesBackFromItsNewestGoodBackup) {
  engine::Clock::SetFixed(engine::Clock::TimePoint(std::chrono::days(20000)));
  {
    auto store = PrefStore::OpenFile(m_path);
    for (int generation = 1; generation <= 4; ++generation) {
      store->SetInt("TutorialID", generation);
      ASSERT_TRUE(store->Save());
      ASSERT_TRUE(store->Backup());
      engine::Clock::Advance(std::chrono::days(1));
    }
    store->SetInt("TutorialID", 5);
    ASSERT_TRUE(store->Save());
  }
  const auto tutorialIn = [](const std::string& path) {
    const PrefDatabase::Opened snapshot = PrefDatabase::ReadSnapshot(path);
    return snapshot.entries.empty() ? -1 : std::get<std::int32_t>(snapshot.entries[0].value);
  };
  EXPECT_EQ(tutorialIn(m_path + ".bak1"), 4);
  EXPECT_EQ(tutorialIn(m_path + ".bak2"), 3);
  EXPECT_EQ(tutorialIn(m_path + ".bak3"), 2);
  EXPECT_FALSE(std::filesystem::exists(m_path + ".bak4"));

  prefs_test::WriteBytes(m_path + ".bak1", std::string(4096, 'G')); // the newest backup is damaged too
  std::string bytes = prefs_test::ReadBytes(m_path);
  std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xab'); // one page overwritten by garbage
  prefs_test::WriteBytes(m_path, bytes);

  LogCapture log;
  auto store = PrefStore::OpenFile(m_path);
  EXPECT_EQ(Errors(log), 1) << ErrorLines(log);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "The preference store " + m_path + " ")) << ErrorLines(log);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "; moved it to " + m_path + ".corrupt-")) << ErrorLines(log);
  EXPECT_TRUE(log.Contains(LogLevel::Error, " and restored " + m_path + ".bak2")) << ErrorLines(log);
  EXPECT_EQ(store->OpenStatus(), PrefStore::Status::Ready);
  EXPECT_EQ(store->GetInt("TutorialID"), 3);
  EXPECT_EQ(tutorialIn(m_path + ".bak2"), 3) << "the backup stays";
}

// Backups are kept by age: the quits of a few short sessions replace the newest generation only, so the
// state of an hour before and the one of the day before stay; a session that saved nothing writes none.
TEST_F(PrefStoreTrouble, ShortSessionsNeverPushOutTheOlderStates) {
  const auto tutorialIn = [](const std::string& path) {
    const PrefDatabase::Opened snapshot = PrefDatabase::ReadSnapshot(path);
    return snapshot.entries.empty() ? -1 : std::get<std::int32_t>(snapshot.entries[0].value);
  };
  const auto session = [this](int tutorial) { // plays, saves and backs up at quit, as the runtime does
    auto store = PrefStore::OpenFile(m_path);
    store->SetInt("TutorialID", tutorial);
    ASSERT_TRUE(store->Save());
    ASSERT_TRUE(store->Backup());
  };
  using std::chrono::hours;
  using std::chrono::minutes;
  engine::Clock::SetFixed(engine::Clock::TimePoint(std::chrono::days(20000) + hours(9)));
  session(1); // yesterday
  engine::Clock::Advance(hours(24));
  session(2); // this morning
  engine::Clock::Advance(hours(3));
  for (int tutorial = 3; tutorial <= 7; ++tutorial) { // five short sessions, five minutes apart
    session(tutorial);
    engine::Clock::Advance(minutes(5));
  }
  EXPECT_EQ(tutorialIn(m_path + ".bak1"), 7);
  EXPECT_EQ(tutorialIn(m_path + ".bak2"), 2) << "an hour older";
  EXPECT_EQ(tutorialIn(m_path + ".bak3"), 1) << "a day older";

  const std::string newest = prefs_test::ReadBytes(m_path + ".bak1");
  engine::Clock::Advance(hours(2));
  {
    auto store = PrefStore::OpenFile(m_path);
    store->SetInt("TutorialID", 7); // the value it holds
    ASSERT_TRUE(store->Save());
    ASSERT_TRUE(store->Backup());
  }
  EXPECT_EQ(tutorialIn(m_path + ".bak2"), 2) << "a session that saved nothing moves no generation on";
  EXPECT_EQ(prefs_test::ReadBytes(m_path + ".bak1"), newest);
}

// A write-ahead log older than the file it lies beside (the file was put back from a copy) is named.
TEST_F(PrefStoreTrouble, ALogOlderThanItsStoreIsNamed) {
  WriteProgress();
  std::string log;
  {
    auto store = PrefStore::OpenFile(m_path);
    store->SetInt("TutorialID", 9);
    ASSERT_TRUE(store->Save());
    log = prefs_test::ReadBytes(m_path + "-wal");
  }
  ASSERT_FALSE(log.empty());
  prefs_test::WriteBytes(m_path + "-wal", log);
  std::filesystem::last_write_time(m_path + "-wal",
                                   std::filesystem::last_write_time(m_path) - std::chrono::seconds(60));
  LogCapture capture;
  auto store = PrefStore::OpenFile(m_path);
  EXPECT_TRUE(
      capture.Contains(LogLevel::Warning, "was written after the write-ahead log beside it (" + m_path + "-wal)"));
}

} // namespace
