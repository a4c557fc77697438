#include "engine/prefs/PrefDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/BackupRotation.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr int APPLICATION_ID = 0x4D4D5046; // 'MMPF', in the file header: marks a file as ours
constexpr int SCHEMA_VERSION = 1;          // PRAGMA user_version of the layout described in PrefStore.h
constexpr int BUSY_TIMEOUT_MS = 250;
// The two tables, as Initialise creates them and as sqlite_schema keeps them ("CREATE TABLE " before each).
constexpr const char* PREFS_TABLE =
    "prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* INFO_TABLE =
    "store_info(id INTEGER PRIMARY KEY CHECK (id = 0), checksum INTEGER NOT NULL)"; // wait for another process's lock
                                                                                    // at most this long, then fail
// Files SQLite may keep beside a database; they travel with it when it is moved aside.
constexpr const char* COMPANION_SUFFIXES[] = {"-wal", "-shm", "-journal"};

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

std::string Quote(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(Log::Excerpt(text)).append(1, '\''); // a stored name or key
  return quoted;
}

// Binds text that outlives the statement's next step (a null data pointer would bind SQL NULL).
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Trouble is what the system or another process does to us: an I/O error, a full disk, a file that cannot
// be opened or written, a lock, a lack of memory. It says nothing about the file, which is left where it is.
// Every other failure of our fixed queries comes from what the file holds (a malformed page, a schema SQLite
// cannot read): damage.
bool IsDamage(int resultCode) {
  switch (resultCode & 0xff) {
  case SQLITE_IOERR:
  case SQLITE_FULL:
  case SQLITE_CANTOPEN:
  case SQLITE_READONLY:
  case SQLITE_PERM:
  case SQLITE_BUSY:
  case SQLITE_LOCKED:
  case SQLITE_NOMEM:
  case SQLITE_NOLFS:
  case SQLITE_AUTH:
  case SQLITE_PROTOCOL:
  case SQLITE_INTERRUPT:
  case SQLITE_ABORT: return false;
  default: return true;
  }
}

// SQLite's message, and the system's own error text when a system call failed.
std::string ErrorText(sqlite3* db) {
  std::string text = sqlite3_errmsg(db);
  if (const int systemError = sqlite3_system_errno(db); systemError != 0) {
    text += std::string(" (") + std::strerror(systemError) + ")";
  }
  return text;
}

// What a first look at a file found. Damaged means the file itself cannot be used and is moved aside;
// a problem without damage (trouble) leaves the file alone.
struct Inspection {
  enum class State { Ours, Fresh, Problem };
  State state = State::Problem;
  bool damaged = false;
  std::string problem;
  std::vector<PrefEntry> entries;
};

Inspection Problem(sqlite3* db, std::string_view what, int resultCode) {
  Inspection result;
  result.damaged = IsDamage(resultCode);
  result.problem = std::string(what) + ": " + ErrorText(db);
  return result;
}

Inspection Trouble(std::string problem) {
  Inspection result;
  result.problem = std::move(problem);
  return result;
}

Inspection Damaged(std::string problem) {
  Inspection result;
  result.damaged = true;
  result.problem = std::move(problem);
  return result;
}

// Runs a query expected to give one integer.
bool QueryInt(sqlite3* db, const char* sql, std::int64_t& value, int& resultCode) {
  sqlite3_stmt* raw = nullptr;
  resultCode = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement statement(raw);
  if (resultCode != SQLITE_OK) {
    return false;
  }
  resultCode = sqlite3_step(raw);
  if (resultCode != SQLITE_ROW) {
    return false;
  }
  value = sqlite3_column_int64(raw, 0);
  resultCode = SQLITE_OK;
  return true;
}

std::string TableNames(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name LIMIT 6", -1, &raw,
                         nullptr) != SQLITE_OK) {
    return "?";
  }
  Statement statement(raw);
  std::string names;
  int count = 0;
  while (sqlite3_step(raw) == SQLITE_ROW) {
    names += (count++ == 0 ? "" : ", ");
    names += count > 5 ? std::string("…") : Quote(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
  }
  return names.empty() ? "none" : names;
}

// The CREATE statements of every object in the file, one a line, sorted by name.
std::string SchemaText(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema ORDER BY name", -1, &raw, nullptr) != SQLITE_OK) {
    return "?";
  }
  Statement statement(raw);
  std::string text;
  while (sqlite3_step(raw) == SQLITE_ROW) {
    const unsigned char* sql = sqlite3_column_text(raw, 0);
    text += sql != nullptr ? reinterpret_cast<const char*>(sql) : "(none)";
    text += "\n";
  }
  return text;
}

// Reads one row of prefs; an empty string when it is well formed.
std::string ReadRow(sqlite3_stmt* row, PrefEntry& entry) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
    return "a key that is not text";
  }
  entry.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                   static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
  const std::int64_t kind = sqlite3_column_int64(row, 1);
  const int valueType = sqlite3_column_type(row, 2);
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER || kind < 0 || kind > 2) {
    return "key " + Quote(entry.key) + " has no known kind (0 int, 1 float, 2 text expected)";
  }
  switch (static_cast<PrefKind>(kind)) {
  case PrefKind::Int: {
    const std::int64_t value = sqlite3_column_int64(row, 2);
    if (valueType != SQLITE_INTEGER || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
      return "key " + Quote(entry.key) + " of kind int holds no 32-bit integer";
    }
    entry.value = static_cast<std::int32_t>(value);
    return {};
  }
  case PrefKind::Float: {
    const std::int64_t bits = sqlite3_column_int64(row, 2);
    if (valueType != SQLITE_INTEGER || bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) {
      return "key " + Quote(entry.key) + " of kind float holds no 32-bit pattern";
    }
    entry.value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    return {};
  }
  case PrefKind::Text:
    if (valueType != SQLITE_TEXT) {
      return "key " + Quote(entry.key) + " of kind text holds no text";
    }
    entry.value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                              static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
    return {};
  }
  return "unreachable";
}

// Checks that the file is a healthy store of ours (or a new, empty database) and reads what it holds.
// Nothing is written here, so a file that turns out to be foreign is moved aside as it was (SQLite itself
// may only finish what its owner left unfinished: roll back a hot journal, fold a write-ahead log in).
// The caller has begun a read transaction: every query below sees the same commit.
Inspection InspectSnapshot(sqlite3* db) {
  // SQLite's own look at the file: header, pages, b-tree structure.
  {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) {
      return Problem(db, "cannot be checked", rc);
    }
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) {
      return Problem(db, "cannot be checked", rc);
    }
    const std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    if (verdict != "ok") {
      return Damaged("fails PRAGMA quick_check: " + verdict);
    }
  }

  // Whose file it is.
  std::int64_t applicationId = 0;
  std::int64_t version = 0;
  std::int64_t objects = 0;
  int rc = SQLITE_OK;
  if (!QueryInt(db, "PRAGMA application_id", applicationId, rc) || !QueryInt(db, "PRAGMA user_version", version, rc) ||
      !QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects, rc)) {
    return Problem(db, "cannot read the database header", rc);
  }
  if (applicationId == 0 && version == 0 && objects == 0) {
    Inspection fresh;
    fresh.state = Inspection::State::Fresh;
    return fresh;
  }
  if (applicationId != APPLICATION_ID) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08llx", static_cast<unsigned long long>(applicationId));
    return Damaged(std::string("is a SQLite database of another program (application id ") + id +
                   ", tables: " + TableNames(db) + ")");
  }
  if (version != SCHEMA_VERSION) {
    return Damaged("is a store of format version " + std::to_string(version) + "; this build reads version " +
                   std::to_string(SCHEMA_VERSION));
  }

  // Our two tables and nothing else, as we made them: a changed constraint would be read differently by
  // a read-only connection (which does not check constraints) than by the game.
  if (std::string schema = SchemaText(db);
      schema != std::string("CREATE TABLE ") + PREFS_TABLE + "\n" + "CREATE TABLE " + INFO_TABLE + "\n") {
    return Damaged("has tables of another layout: " + Log::Excerpt(schema));
  }

  // The entries, checked one by one and against the checksum.
  Inspection result;
  result.state = Inspection::State::Ours;
  PrefChecksum checksum;
  {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) {
      return Problem(db, "has no readable prefs table", rc);
    }
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      PrefEntry entry;
      if (std::string fault = ReadRow(raw, entry); !fault.empty()) {
        return Damaged("holds " + fault);
      }
      if (!result.entries.empty() && entry.key <= result.entries.back().key) {
        return Damaged("lists key " + Quote(entry.key) + " out of order");
      }
      checksum.Add(entry.key, entry.value);
      result.entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) {
      return Problem(db, "cannot read the prefs table", rc);
    }
  }
  // One row, id 0 (its CHECK constraint): a read-only quick_check does not look at constraints, so the
  // dump and the game would disagree about a file that breaks it.
  std::int64_t infoRows = 0;
  if (!QueryInt(db, "SELECT count(*) FROM store_info", infoRows, rc)) {
    return Problem(db, "has no readable store_info table", rc);
  }
  if (infoRows != 1) {
    return Damaged("has " + std::to_string(infoRows) + " rows in store_info, not 1");
  }
  std::int64_t stored = 0;
  if (!QueryInt(db, "SELECT checksum FROM store_info WHERE id = 0", stored, rc)) {
    return rc == SQLITE_OK || rc == SQLITE_DONE ? Damaged("has no checksum row")
                                                : Problem(db, "has no readable store_info table", rc);
  }
  if (static_cast<std::uint64_t>(stored) != checksum.Value()) {
    char hashes[64];
    std::snprintf(hashes, sizeof hashes, "%016llx, content %016llx", static_cast<unsigned long long>(stored),
                  static_cast<unsigned long long>(checksum.Value()));
    return Damaged(std::string("does not match its checksum (stored ") + hashes + ")");
  }
  return result;
}

// InspectSnapshot in one read transaction: the rows, the checksum and the header are read from one commit,
// however often another process commits meanwhile.
Inspection Inspect(sqlite3* db) {
  if (const int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    return Problem(db, "cannot start reading", rc);
  }
  Inspection result = InspectSnapshot(db);
  if (sqlite3_get_autocommit(db) == 0) {
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); // ends the read; there is nothing to write
  }
  if (sqlite3_get_autocommit(db) == 0) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return result;
}

// Creates the tables of a new store in one transaction. Safe to repeat on a store another process created.
std::optional<std::string> Initialise(sqlite3* db) {
  const std::string sql = std::string("BEGIN IMMEDIATE;") + "CREATE TABLE IF NOT EXISTS " + PREFS_TABLE + ";" +
                          "CREATE TABLE IF NOT EXISTS " + INFO_TABLE + ";" +
                          "INSERT OR IGNORE INTO store_info(id, checksum) VALUES (0, " +
                          std::to_string(static_cast<std::int64_t>(PrefChecksum().Value())) + ");" +
                          "PRAGMA application_id = " + std::to_string(APPLICATION_ID) + ";" +
                          "PRAGMA user_version = " + std::to_string(SCHEMA_VERSION) + ";" + "COMMIT;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string error = "cannot create the tables: " + ErrorText(db);
    if (sqlite3_get_autocommit(db) == 0) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return error;
  }
  return std::nullopt;
}

// The journal mode a journal_mode pragma reports ("wal", "delete", …); nullopt when it fails.
std::optional<std::string> RunJournalPragma(sqlite3* db, const char* pragma) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, pragma, -1, &raw, nullptr) != SQLITE_OK) {
    return std::nullopt;
  }
  Statement statement(raw);
  if (sqlite3_step(raw) != SQLITE_ROW) {
    return std::nullopt;
  }
  return reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
}

// Journal mode and sync level, chosen in PrefStore.h.
std::optional<std::string> Configure(sqlite3* db, const std::string& path) {
  const std::optional<std::string> journal = RunJournalPragma(db, "PRAGMA journal_mode = WAL");
  if (!journal) {
    return "cannot set the journal mode: " + ErrorText(db);
  }
  const std::string& mode = *journal;
  if (mode != "wal") {
    // Still one atomic transaction per save, only slower; nothing the player would lose.
    Log::Warning("The preference store " + path + " cannot use a write-ahead log here and keeps journal mode " + mode);
  }
  // With the log, a commit is whole without a sync and the store syncs the log itself (BackgroundSync.h);
  // without it, only FULL keeps a power cut from tearing the file.
  const char* const sync = mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
  if (sqlite3_exec(db, sync, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return "cannot set the sync level: " + ErrorText(db);
  }
  return std::nullopt;
}

std::string UtcStamp() {
  const Clock::TimePoint now = Clock::UtcNow();
  const auto day = std::chrono::floor<std::chrono::days>(now);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{now - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

// True also when the answer is unknown, so that a name we cannot check is never used.
bool Exists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

bool FreeName(const std::string& candidate) {
  if (Exists(candidate)) {
    return false;
  }
  for (const char* suffix : COMPANION_SUFFIXES) {
    if (Exists(candidate + suffix)) {
      return false;
    }
  }
  return true;
}

struct MoveResult {
  std::string movedTo; // empty when the file could not be moved
  std::string note;    // why not, or which companion file stayed behind
};

// Renames the file (and SQLite's companion files) to <path>.corrupt-<UTC stamp>[-N], a name not in use.
MoveResult MoveAside(const std::string& path) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::string target = base;
  for (int counter = 2; !FreeName(target); ++counter) {
    target = base + "-" + std::to_string(counter);
  }
  MoveResult result;
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    result.note = std::strerror(errno);
    return result;
  }
  result.movedTo = target;
  for (const char* suffix : COMPANION_SUFFIXES) {
    const std::string companion = path + suffix;
    if (Exists(companion) && std::rename(companion.c_str(), (target + suffix).c_str()) != 0) {
      result.note += " (" + companion + " could not be moved: " + std::strerror(errno) + ")";
    }
  }
  return result;
}

// What the path holds, looked at before SQLite opens it: SQLite would treat a -wal file beside a file that
// is not a database as its own log, and delete it. Only a missing or new, empty file or one with the SQLite
// header goes on to SQLite.
struct FileCheck {
  enum class Kind { Missing, Present, Refused, Damaged, Trouble };
  Kind kind = Kind::Trouble;
  std::string problem;
};

FileCheck CheckFile(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) {
    return {FileCheck::Kind::Missing, {}};
  }
  if (error) {
    return {FileCheck::Kind::Trouble, "cannot be looked at: " + error.message()};
  }
  if (status.type() == fs::file_type::directory) {
    return {FileCheck::Kind::Refused, "is a folder, not a store file"};
  }
  if (status.type() != fs::file_type::regular) {
    return {FileCheck::Kind::Refused, "is not a regular file"};
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return {FileCheck::Kind::Trouble, std::string("cannot be read: ") + std::strerror(errno)};
  }
  char header[16];
  const std::size_t got = std::fread(header, 1, sizeof header, file);
  const bool readError = std::ferror(file) != 0;
  const int readErrno = errno;
  std::fclose(file);
  if (readError) {
    return {FileCheck::Kind::Trouble, std::string("cannot be read: ") + std::strerror(readErrno)};
  }
  if (got == 0) {
    if (Exists(path + "-wal")) {
      return {FileCheck::Kind::Damaged, "is empty but has a write-ahead log beside it"};
    }
    return {FileCheck::Kind::Present, {}};
  }
  if (got < sizeof header || std::memcmp(header, "SQLite format 3", sizeof header) != 0) {
    return {FileCheck::Kind::Damaged, "is not a SQLite database (it does not start with the SQLite header)"};
  }
  return {FileCheck::Kind::Present, {}};
}

// A read-only URI for path: immutable when no write-ahead log is beside it, so that reading creates no -wal
// or -shm file; with a log (a running game's, or one left by a crash) SQLite reads through it.
std::string ReadOnlyUri(const std::string& path) {
  std::string uri = "file:";
  if (path.starts_with("//")) {
    uri += "//"; // an empty authority, so the path keeps its leading slashes
  }
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  uri += "?mode=ro";
  if (!Exists(path + "-wal")) {
    uri += "&immutable=1";
  }
  return uri;
}

enum class Access { ReadWrite, ReadOnly };

// Reads the file, and the write-ahead log beside it, from start to end through SQLite's file system (the one
// every connection uses): the reason when a read fails, nullopt when every byte could be read.
std::optional<std::string> ReadThrough(const std::string& path) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  for (const std::string& name : {path, path + "-wal"}) {
    if (name != path && !Exists(name)) {
      continue;
    }
    std::unique_ptr<char[]> storage(new char[static_cast<std::size_t>(vfs->szOsFile)]);
    auto* file = reinterpret_cast<sqlite3_file*>(storage.get());
    int flags = SQLITE_OPEN_READONLY;
    if (const int rc = vfs->xOpen(vfs, name.c_str(), file, flags | SQLITE_OPEN_MAIN_DB, &flags); rc != SQLITE_OK) {
      if (file->pMethods != nullptr) {
        file->pMethods->xClose(file);
      }
      return name + " cannot be opened (" + sqlite3_errstr(rc) + ")";
    }
    sqlite3_int64 size = 0;
    int rc = file->pMethods->xFileSize(file, &size);
    std::vector<char> chunk(64 * 1024);
    for (sqlite3_int64 offset = 0; rc == SQLITE_OK && offset < size;
         offset += static_cast<sqlite3_int64>(chunk.size())) {
      const int amount =
          static_cast<int>(std::min<sqlite3_int64>(size - offset, static_cast<sqlite3_int64>(chunk.size())));
      rc = file->pMethods->xRead(file, chunk.data(), amount, offset);
    }
    file->pMethods->xClose(file);
    if (rc != SQLITE_OK) {
      return name + " cannot be read whole (" + sqlite3_errstr(rc) + ")";
    }
  }
  return std::nullopt;
}

// One try at opening the path: a connection, its inspection, and for a new file (read-write) the tables.
struct Attempt {
  sqlite3* db = nullptr; // owned by the caller when the attempt succeeded, else closed
  Inspection inspection;
};

// Closes a connection that was not accepted, and takes away the -wal and -shm files this attempt made, when
// no one had them before: a read-only look that follows must not find them. A damaged file's own log is kept
// as it is (it goes aside with the file, or stays with it); trouble's connection may fold its log in.
void CloseKeepingTheFile(sqlite3* db, const std::string& path, bool hadLog, bool hadSharedMemory, bool damaged) {
  int persistWal = damaged ? 1 : 0;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
  sqlite3_close(db);
  std::error_code error;
  if (!hadLog && fs::exists(path + "-wal", error) && fs::file_size(path + "-wal", error) == 0 && !error) {
    fs::remove(path + "-wal", error);
    if (!hadSharedMemory) {
      fs::remove(path + "-shm", error);
    }
  }
}

Attempt TryOpen(const std::string& path, Access access, bool existed) {
  Attempt attempt;
  sqlite3* db = nullptr;
  const bool readWrite = access == Access::ReadWrite;
  const bool hadLog = Exists(path + "-wal");
  const bool hadSharedMemory = Exists(path + "-shm");
  const int rc = readWrite ? sqlite3_open_v2(path.c_str(), &db,
                                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
                           : sqlite3_open_v2(ReadOnlyUri(path).c_str(), &db,
                                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    attempt.inspection = Problem(db, existed ? "cannot be opened" : "cannot be created", rc);
    sqlite3_close(db);
    return attempt;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
  // Until the file is accepted, closing must not delete a -wal file beside it: it goes aside with the file.
  int persistWal = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);

  attempt.inspection = Inspect(db);
  if (readWrite && attempt.inspection.state != Inspection::State::Problem) {
    std::optional<std::string> setupError;
    if (attempt.inspection.state == Inspection::State::Fresh) {
      setupError = Initialise(db);
    }
    if (!setupError) {
      setupError = Configure(db, path);
    }
    if (setupError) {
      attempt.inspection = Trouble(*setupError);
    }
  }
  if (attempt.inspection.damaged) {
    // Only a file that reads whole is damaged: a check that failed because a page could not be read (an
    // I/O error, which SQLite's check reports as a broken page) is trouble, and the file stays.
    if (std::optional<std::string> readError = ReadThrough(path)) {
      attempt.inspection = Trouble((existed ? "cannot be read: " : "cannot be created: ") + *readError);
    }
  }
  if (attempt.inspection.state == Inspection::State::Problem) {
    // A damaged file may yet stay (its backup cannot be read): it is left as this look found it.
    CloseKeepingTheFile(db, path, hadLog, hadSharedMemory, attempt.inspection.damaged);
    return attempt;
  }
  persistWal = 0;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
  attempt.db = db;
  return attempt;
}

// A write-ahead log left by a run that did not end cleanly is folded into the file by the next open. When
// the file was written after that log (put back from a copy, say), the log is replayed over something it
// does not belong to; the check after it decides, and the backups hold the last good states.
void WarnOfOlderLog(const std::string& path) {
  const std::string wal = path + "-wal";
  std::error_code error;
  const std::uintmax_t size = fs::file_size(wal, error);
  if (error || size == 0) {
    return;
  }
  const fs::file_time_type logTime = fs::last_write_time(wal, error);
  if (error) {
    return;
  }
  const fs::file_time_type fileTime = fs::last_write_time(path, error);
  if (!error && fileTime > logTime) {
    Log::Warning("The preference store " + path + " was written after the write-ahead log beside it (" + wal +
                 "): if it was put back from a copy, that older log is replayed over it now; the store's own "
                 "backups (" +
                 path + ".bak1 to .bak3) hold its last good states");
  }
}

} // namespace

std::string PrefDatabase::BackupPath(const std::string& path, int generation) {
  return path + ".bak" + std::to_string(generation);
}

namespace {

// The game's open tries this often, waiting these times between tries, before it calls a store it cannot
// read unreadable: a file system that answers EIO or EACCES once (a busy disk, a permission restored a
// moment later) reads on a later try.
constexpr int OPEN_TRIES = 3;
constexpr std::chrono::milliseconds RETRY_DELAYS[OPEN_TRIES - 1] = {std::chrono::milliseconds(50),
                                                                    std::chrono::milliseconds(200)};
std::atomic<bool> g_retryPauses{true}; // see PrefDatabase::SetRetryPauses

constexpr const char* KEPT_IN_MEMORY = "; the game plays on, keeps its changes in memory and tries again to save them";

// The newest backup of path that passes its check. A backup that cannot be read now is trouble: which one is
// the newest good one cannot be told, so nothing may be restored.
struct BackupChoice {
  std::string backup;  // empty when none passes its check
  std::string trouble; // what could not be read, when not empty
};

BackupChoice NewestGoodBackup(const std::string& path) {
  for (int generation = 1; generation <= PrefDatabase::BACKUP_GENERATIONS; ++generation) {
    const std::string backup = PrefDatabase::BackupPath(path, generation);
    if (!Exists(backup)) {
      continue;
    }
    const PrefDatabase::Opened look = PrefDatabase::ReadSnapshot(backup);
    if (look.status == PrefDatabase::Status::ReadOnly) {
      return {backup, {}};
    }
    if (!look.damaged) {
      return {{}, "its backup " + backup + " " + look.problem};
    }
  }
  return {};
}

} // namespace

void PrefChecksum::Bytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    m_hash = (m_hash ^ bytes[i]) * 1099511628211ull;
  }
}

void PrefChecksum::U32(std::uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  Bytes(bytes, sizeof bytes);
}

void PrefChecksum::Add(std::string_view key, const PrefValue& value) {
  U32(static_cast<std::uint32_t>(key.size()));
  Bytes(key.data(), key.size());
  U32(static_cast<std::uint32_t>(value.index()));
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    U32(static_cast<std::uint32_t>(*number));
  } else if (const auto* real = std::get_if<float>(&value)) {
    U32(std::bit_cast<std::uint32_t>(*real));
  } else {
    const std::string& text = std::get<std::string>(value);
    U32(static_cast<std::uint32_t>(text.size()));
    Bytes(text.data(), text.size());
  }
}

PrefDatabase::PrefDatabase(sqlite3* db, bool writable) : m_db(db), m_writable(writable) {}

PrefDatabase::~PrefDatabase() {
  for (sqlite3_stmt* statement : {m_upsert, m_delete, m_clear, m_setChecksum}) {
    sqlite3_finalize(statement);
  }
  sqlite3_close(m_db);
}

void PrefDatabase::SetRetryPauses(bool pause) { g_retryPauses = pause; }

PrefDatabase::Opened PrefDatabase::Open(const std::string& path) {
  // A missing folder is created; when that fails the open below reports it.
  std::error_code ignored;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ignored);
  }
  if (CheckFile(path).kind == FileCheck::Kind::Present) {
    WarnOfOlderLog(path);
  }
  // A try that could not read the store, or could not open it for writing, is repeated: either may pass.
  for (int attempt = 1;; ++attempt) {
    std::string line;
    Opened opened = OpenOnce(path, attempt == OPEN_TRIES, line);
    const bool retry = opened.status == Status::Unreadable || opened.status == Status::ReadOnly;
    if (retry && attempt < OPEN_TRIES) {
      if (g_retryPauses) {
        std::this_thread::sleep_for(RETRY_DELAYS[attempt - 1]);
      }
      continue;
    }
    if (opened.status == Status::Unreadable) {
      line = "The preference store " + path + " " + opened.problem +
             "; the game does not start, and every file is left as it is so that the progress in it is not "
             "written over (make it readable, then start the game again)";
    } else if (attempt > 1 && line.empty()) {
      Log::Info("The preference store " + path + " was read at try " + std::to_string(attempt) + " of " +
                std::to_string(OPEN_TRIES));
    }
    if (!line.empty()) {
      Log::Error(line);
    }
    return opened;
  }
}

PrefDatabase::Opened PrefDatabase::OpenOnce(const std::string& path, bool lastTry, std::string& line) {
  const std::string store = "The preference store " + path + " ";
  Opened opened;
  const auto unreadable = [&opened](std::string problem) {
    opened.status = Status::Unreadable;
    opened.problem = std::move(problem);
    return std::move(opened);
  };
  const FileCheck file = CheckFile(path);
  switch (file.kind) {
  case FileCheck::Kind::Refused:
    line = store + file.problem + "; it was left as it is and cannot hold the game's progress";
    opened.status = Status::Refused;
    opened.problem = file.problem;
    return opened;
  case FileCheck::Kind::Trouble: return unreadable(file.problem);
  case FileCheck::Kind::Missing:
  case FileCheck::Kind::Present:
  case FileCheck::Kind::Damaged: break;
  }

  Attempt attempt;
  if (file.kind == FileCheck::Kind::Damaged) {
    attempt.inspection = Damaged(file.problem);
  } else {
    const bool existed = file.kind == FileCheck::Kind::Present;
    attempt = TryOpen(path, Access::ReadWrite, existed);
    if (attempt.db == nullptr && !attempt.inspection.damaged) {
      const std::string writeProblem = attempt.inspection.problem;
      if (!existed) {
        // Nothing to read and no new store can be made now: the game plays, and saves once it can be made.
        line = store + writeProblem + KEPT_IN_MEMORY;
        opened.problem = writeProblem;
        return opened;
      }
      // Trouble: the file stays where it is; what it holds is read without writing, when that can be done.
      Attempt readOnly = TryOpen(path, Access::ReadOnly, true);
      if (readOnly.db != nullptr) {
        line = store + "cannot be written now (" + writeProblem +
               "); the game plays from what it holds, keeps its changes in memory and tries again to save them";
        opened.database.reset(new PrefDatabase(readOnly.db, false));
        opened.entries = std::move(readOnly.inspection.entries);
        opened.status = Status::ReadOnly;
        opened.problem = writeProblem;
        return opened;
      }
      if (!readOnly.inspection.damaged) {
        return unreadable(readOnly.inspection.problem);
      }
      attempt = std::move(readOnly);
    }
  }

  if (attempt.db == nullptr) {
    // Damaged: keep the file for whoever wants to look, and start from the newest good backup or empty. Only
    // damage that every try finds: a read that failed once (and made a page look broken) passes on a later one.
    const std::string problem = attempt.inspection.problem;
    if (!lastTry) {
      return unreadable(problem);
    }
    const BackupChoice choice = NewestGoodBackup(path);
    if (!choice.trouble.empty()) {
      return unreadable(problem + ", and " + choice.trouble);
    }
    // The backup is copied beside the store first, so that a copy that fails leaves every file as it was.
    const std::string restoring = path + ".restoring";
    std::error_code error;
    if (!choice.backup.empty() &&
        !fs::copy_file(choice.backup, restoring, fs::copy_options::overwrite_existing, error)) {
      fs::remove(restoring, error);
      return unreadable(problem + ", and its backup " + choice.backup + " cannot be copied: " + error.message());
    }
    const MoveResult moved = MoveAside(path);
    if (moved.movedTo.empty()) {
      fs::remove(restoring, error);
      line = store + problem + " and could not be moved aside (" + moved.note + ")" + KEPT_IN_MEMORY;
      opened.problem = problem;
      return opened;
    }
    const std::string movedLine = store + problem + "; moved it to " + moved.movedTo + moved.note;
    if (!choice.backup.empty() && std::rename(restoring.c_str(), path.c_str()) != 0) {
      const std::string renameError = std::strerror(errno);
      // The damaged file goes back, so that the store is not missing at the next start.
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::rename((moved.movedTo + suffix).c_str(), (path + suffix).c_str());
      }
      fs::remove(restoring, error);
      return unreadable(problem + ", and " + choice.backup + " cannot take its place: " + renameError);
    }
    attempt = TryOpen(path, Access::ReadWrite, !choice.backup.empty());
    if (attempt.db == nullptr) {
      // Said at once: the file was moved, whatever a later try finds.
      Log::Error(movedLine + (choice.backup.empty() ? "" : " and restored " + choice.backup) +
                 ", but the store there " + attempt.inspection.problem + KEPT_IN_MEMORY);
      if (!choice.backup.empty() && !attempt.inspection.damaged) {
        return unreadable(attempt.inspection.problem); // the restored backup is read by the next start
      }
      opened.problem = attempt.inspection.problem;
      return opened;
    }
    line =
        movedLine + (choice.backup.empty() ? " and started with empty preferences" : " and restored " + choice.backup);
  }

  if (const std::optional<std::string> error = Adopt(attempt.db, std::move(attempt.inspection.entries), opened)) {
    line = store + *error + KEPT_IN_MEMORY;
  }
  return opened;
}

std::optional<std::string> PrefDatabase::Adopt(sqlite3* db, std::vector<PrefEntry> entries, Opened& opened) {
  std::unique_ptr<PrefDatabase> database(new PrefDatabase(db, true));
  database->m_commitsWithoutSync = RunJournalPragma(db, "PRAGMA journal_mode") == "wal";
  if (std::optional<std::string> error = database->Prepare()) {
    opened.problem = *error;
    return error;
  }
  opened.database = std::move(database);
  opened.entries = std::move(entries);
  opened.status = Status::Ready;
  return std::nullopt;
}

PrefDatabase::Opened PrefDatabase::Reconnect(const std::string& path) {
  Opened opened;
  const FileCheck file = CheckFile(path);
  if (file.kind != FileCheck::Kind::Missing && file.kind != FileCheck::Kind::Present) {
    opened.problem = file.problem;
    return opened;
  }
  Attempt attempt = TryOpen(path, Access::ReadWrite, file.kind == FileCheck::Kind::Present);
  if (attempt.db == nullptr) {
    opened.problem = attempt.inspection.problem;
    return opened;
  }
  (void)Adopt(attempt.db, std::move(attempt.inspection.entries), opened);
  return opened;
}

PrefDatabase::Opened PrefDatabase::ReadSnapshot(const std::string& path) {
  Opened opened;
  const FileCheck file = CheckFile(path);
  switch (file.kind) {
  case FileCheck::Kind::Missing: opened.problem = "does not exist"; return opened;
  case FileCheck::Kind::Refused: opened.status = Status::Refused; [[fallthrough]];
  case FileCheck::Kind::Damaged:
  case FileCheck::Kind::Trouble:
    opened.problem = file.problem;
    opened.damaged = file.kind == FileCheck::Kind::Damaged;
    return opened;
  case FileCheck::Kind::Present: break;
  }
  Attempt attempt = TryOpen(path, Access::ReadOnly, true);
  if (attempt.db == nullptr) {
    opened.problem = attempt.inspection.problem;
    opened.damaged = attempt.inspection.damaged;
    return opened;
  }
  sqlite3_close(attempt.db);
  opened.entries = std::move(attempt.inspection.entries);
  opened.status = Status::ReadOnly;
  return opened;
}

std::optional<std::string> PrefDatabase::Prepare() {
  const struct {
    sqlite3_stmt** statement;
    const char* sql;
  } statements[] = {
      {&m_upsert, "REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)"},
      {&m_delete, "DELETE FROM prefs WHERE key = ?1"},
      {&m_clear, "DELETE FROM prefs"},
      {&m_setChecksum, "UPDATE store_info SET checksum = ?1 WHERE id = 0"},
  };
  for (const auto& entry : statements) {
    if (sqlite3_prepare_v3(m_db, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr) != SQLITE_OK) {
      return Error("cannot prepare its statements");
    }
  }
  return std::nullopt;
}

std::string PrefDatabase::Error(std::string_view what) const { return std::string(what) + ": " + ErrorText(m_db); }

std::optional<std::string> PrefDatabase::Write(bool clearFirst, std::span<const Change> changes,
                                               std::uint64_t checksum) {
  if (!m_writable) {
    return std::string("the store is open for reading only");
  }
  if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error("cannot start a transaction");
  }
  std::optional<std::string> error = WriteInTransaction(clearFirst, changes, checksum);
  if (!error && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = Error("cannot commit");
  }
  if (error && sqlite3_get_autocommit(m_db) == 0) {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return error;
}

std::optional<std::string> PrefDatabase::WriteInTransaction(bool clearFirst, std::span<const Change> changes,
                                                            std::uint64_t checksum) {
  // Steps a bound statement once and makes it ready for the next use.
  const auto run = [](sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
  };
  if (clearFirst && !run(m_clear)) {
    return Error("cannot empty the prefs table");
  }
  for (const Change& change : changes) {
    sqlite3_stmt* statement = change.value != nullptr ? m_upsert : m_delete;
    BindText(statement, 1, change.key);
    if (change.value != nullptr) {
      sqlite3_bind_int(statement, 2, static_cast<int>(change.value->index()));
      if (const auto* number = std::get_if<std::int32_t>(change.value)) {
        sqlite3_bind_int64(statement, 3, *number);
      } else if (const auto* real = std::get_if<float>(change.value)) {
        sqlite3_bind_int64(statement, 3, std::bit_cast<std::uint32_t>(*real));
      } else {
        BindText(statement, 3, std::get<std::string>(*change.value));
      }
    }
    if (!run(statement)) {
      return Error("cannot write key '" + std::string(change.key) + "'");
    }
  }
  sqlite3_bind_int64(m_setChecksum, 1, static_cast<std::int64_t>(checksum));
  if (!run(m_setChecksum)) {
    return Error("cannot write the checksum");
  }
  return std::nullopt;
}

std::optional<std::string> PrefDatabase::WriteBackup(const std::string& path) {
  if (!m_writable) {
    return std::string("the store is open for reading only");
  }
  // A copy left by a backup that was cut short is of no use.
  const std::string fresh = path + ".bak-new";
  std::remove(fresh.c_str());
  std::remove((fresh + "-journal").c_str());
  sqlite3* copy = nullptr;
  if (sqlite3_open_v2(fresh.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string error = "cannot create " + fresh + ": " + ErrorText(copy);
    sqlite3_close(copy);
    return error;
  }
  std::optional<std::string> error;
  if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_db, "main"); backup == nullptr) {
    error = "cannot start the backup: " + ErrorText(copy);
  } else {
    const int stepped = sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK || stepped != SQLITE_DONE) {
      error = "cannot copy the store to " + fresh + ": " + ErrorText(copy);
    }
  }
  sqlite3_close(copy);
  if (error) {
    std::remove(fresh.c_str());
    return error;
  }
  // Each generation's time is its file's; the new one's is the game's clock (which tests and tools set).
  std::array<std::optional<std::chrono::sys_seconds>, BACKUP_GENERATIONS> made;
  for (int generation = 1; generation <= BACKUP_GENERATIONS; ++generation) {
    struct stat info {};
    if (stat(BackupPath(path, generation).c_str(), &info) == 0) {
      made[generation - 1] = std::chrono::sys_seconds(std::chrono::seconds(info.st_mtime));
    }
  }
  const std::chrono::sys_seconds now = Clock::UtcNow();
  const BackupPlan plan = PlanBackups(made, now, Clock::LocalNow().time_since_epoch() - now.time_since_epoch());
  // The third slot first, then the second: a generation is only overwritten once it has moved on or is let go.
  for (const auto& [target, source] : {std::pair{3, plan.toThird}, std::pair{2, plan.toSecond}}) {
    const std::string to = BackupPath(path, target);
    if (source == target) {
      continue;
    }
    const int moved = source != 0 ? std::rename(BackupPath(path, source).c_str(), to.c_str())
                                  : (Exists(to) ? std::remove(to.c_str()) : 0);
    if (moved != 0) {
      return "cannot move " + (source != 0 ? BackupPath(path, source) + " to " + to : "away " + to) + ": " +
             std::strerror(errno);
    }
  }
  const timespec stamp{static_cast<time_t>(now.time_since_epoch().count()), 0};
  const timespec times[2] = {stamp, stamp};
  (void)utimensat(AT_FDCWD, fresh.c_str(), times, 0); // as before, a time that cannot be set is no error
  if (std::rename(fresh.c_str(), BackupPath(path, 1).c_str()) != 0) {
    return "cannot rename " + fresh + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

} // namespace engine
