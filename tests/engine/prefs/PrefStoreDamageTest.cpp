// A store file that cannot be used is moved aside, byte for byte, under a name that is never reused, with
// one error line; the game then starts from an empty store at the same path. The dump's read-only look
// calls the same files damaged.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "PrefTestFiles.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefDatabase.h"
#include "engine/prefs/PrefStore.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;
using prefs_test::ReadBytes;
using prefs_test::WriteBytes;

void Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The first column of the first row, or -1.
std::int64_t Scalar(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  std::int64_t value = -1;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

// A healthy store of ours with count texts of textSize bytes, closed again.
void WriteStore(const std::string& path, int count, std::size_t textSize) {
  auto store = PrefStore::OpenFile(path);
  for (int i = 0; i < count; ++i) {
    store->SetString("key" + std::to_string(i), "marker-" + std::string(textSize, 'A'));
  }
  ASSERT_TRUE(store->Save());
}

struct DamageCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* reason; // part of the log line
};

void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

const DamageCase DAMAGE_CASES[] = {
    {"GarbageBytes", [](const std::string& path) { WriteBytes(path, std::string(3000, 'G') + "not a database"); },
     "is not a SQLite database"},
    {"AnotherProgramsDatabase",
     [](const std::string& path) { Exec(path, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
     "another program (application id 0x00000000, tables: 'scores')"},
    {"NewerStoreFormat",
     [](const std::string& path) {
       WriteStore(path, 1, 4);
       Exec(path, "PRAGMA user_version = 2");
     },
     "format version 2"},
    // A read-only look does not check constraints: a changed one must still be seen, by the dump as well.
    {"ChangedConstraint",
     [](const std::string& path) {
       WriteStore(path, 1, 4);
       Exec(path, "PRAGMA writable_schema = ON;"
                  "UPDATE sqlite_schema SET sql = replace(sql, 'id = 0', 'id = 5') WHERE name = 'store_info'");
     },
     "store_info"},
    // SQLite's checks pass this one; only our checksum sees it.
    {"FlippedBitInsideAValue",
     [](const std::string& path) {
       WriteStore(path, 1, 40);
       std::string bytes = ReadBytes(path);
       const std::size_t at = bytes.find("marker-");
       ASSERT_NE(at, std::string::npos);
       bytes[at + 20] ^= 0x02;
       WriteBytes(path, bytes);
     },
     "does not match its checksum"},
    {"TruncatedFile",
     [](const std::string& path) {
       WriteStore(path, 300, 100);
       std::string bytes = ReadBytes(path);
       bytes.resize(bytes.size() / 2);
       WriteBytes(path, bytes);
     },
     "malformed"},
};

// The clock is fixed so the moved-aside names are known.
class DamagedStore : public testing::Test {
protected:
  void SetUp() override {
    using namespace std::chrono;
    engine::Clock::SetFixed(sys_days{year{2024} / 3 / 5} + hours{6} + minutes{7} + seconds{8});
  }
  void TearDown() override { engine::Clock::ClearFixed(); }

  prefs_test::TempFolder m_folder;
  const std::string m_path = m_folder.File("prefs.db");
  const std::string m_moved = m_path + ".corrupt-20240305-060708";
};

class PrefStoreDamage : public DamagedStore, public testing::WithParamInterface<DamageCase> {};
using PrefStoreMoveAside = DamagedStore;

TEST_P(PrefStoreDamage, TheFileIsMovedAsideAndTheStoreStartsEmpty) {
  GetParam().make(m_path);
  const std::string original = ReadBytes(m_path);
  ASSERT_FALSE(original.empty());
  EXPECT_EQ(engine::PrefDatabase::ReadSnapshot(m_path).status, engine::PrefDatabase::Status::Trouble)
      << "the dump's read-only look sees the damage too";

  {
    LogCapture log;
    auto store = PrefStore::OpenFile(m_path);
    ASSERT_EQ(log.Lines().size(), 1u);
    const LogCapture::Line& line = log.Lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.message.find("The preference store " + m_path + " "), std::string::npos) << line.message;
    EXPECT_NE(line.message.find("moved it to " + m_moved + " and started with empty preferences"), std::string::npos)
        << line.message;
    EXPECT_NE(line.message.find(GetParam().reason), std::string::npos) << line.message;
    EXPECT_TRUE(store->Entries().empty());

    store->SetInt("fresh", 1);
    ASSERT_TRUE(store->Save());
  }
  EXPECT_EQ(ReadBytes(m_moved), original);
  // A store in WAL mode takes its -wal and -shm files along; nothing else is left or made.
  std::vector<std::string> names = m_folder.Names();
  std::erase_if(names,
                [](const std::string& name) { return name.ends_with("060708-wal") || name.ends_with("060708-shm"); });
  EXPECT_EQ(names, (std::vector<std::string>{"prefs.db", "prefs.db.corrupt-20240305-060708"}));

  LogCapture log;
  EXPECT_EQ(PrefStore::OpenFile(m_path)->GetInt("fresh"), 1);
  EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreDamage, testing::ValuesIn(DAMAGE_CASES),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// Two unusable files in the same second, each with a write-ahead log beside it: nothing is overwritten, the
// logs travel with their databases (so one can never be replayed into the new store) and the foreign
// database still reads as its owner left it.
TEST_F(PrefStoreMoveAside, AMovedFileIsNeverOverwrittenAndTakesItsCompanions) {
  const std::string garbage = "first" + std::string(2000, 'x');
  WriteBytes(m_path, garbage);
  WriteBytes(m_path + "-wal", "first log");
  {
    LogCapture log;
    PrefStore::OpenFile(m_path);
    EXPECT_EQ(log.Count("moved it to " + m_moved + " and"), 1);
  }

  // Another program's database in WAL mode that keeps its log file when closed.
  std::filesystem::remove(m_path);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(m_path.c_str(), &other), SQLITE_OK);
  int persistWal = 1;
  sqlite3_file_control(other, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode = WAL; CREATE TABLE scores(points); INSERT INTO scores VALUES (7)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  ASSERT_TRUE(std::filesystem::exists(m_path + "-wal"));
  {
    LogCapture log;
    PrefStore::OpenFile(m_path);
    EXPECT_EQ(log.Count("moved it to " + m_moved + "-2 and"), 1);
  }

  EXPECT_EQ(ReadBytes(m_moved), garbage);
  EXPECT_EQ(ReadBytes(m_moved + "-wal"), "first log");
  EXPECT_TRUE(std::filesystem::exists(m_moved + "-2-wal"));
  EXPECT_FALSE(std::filesystem::exists(m_path + "-wal"));
  EXPECT_EQ(Scalar(m_moved + "-2", "SELECT points FROM scores"), 7);
}

} // namespace
