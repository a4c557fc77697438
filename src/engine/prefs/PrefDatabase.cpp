#include "engine/prefs/PrefDatabase.h"

#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr int APPLICATION_ID = 0x4D4D5046; // 'MMPF', in the file header: marks a file as ours
constexpr int SCHEMA_VERSION = 1;          // PRAGMA user_version of the layout described in PrefStore.h
constexpr int BUSY_TIMEOUT_MS = 250;       // wait for another process's lock at most this long, then fail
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

// Busy and out-of-memory say nothing about the file: the file is left where it is.
bool IsTransient(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

// What a first look at a file found. Damaged means the file itself cannot be used and is moved aside;
// a problem without damage (a folder we cannot write, a lock) leaves the file alone.
struct Inspection {
  enum class State { Ours, Fresh, Problem };
  State state = State::Problem;
  bool damaged = false;
  std::string problem;
  std::vector<PrefEntry> entries;
};

Inspection Problem(sqlite3* db, std::string_view what, int resultCode) {
  Inspection result;
  result.damaged = !IsTransient(resultCode);
  result.problem = std::string(what) + ": " + sqlite3_errmsg(db);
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
Inspection Inspect(sqlite3* db) {
  // SQLite's own look at the file: header, pages, b-tree structure.
  {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) {
      return Problem(db, "cannot be read as a SQLite database", rc);
    }
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) {
      return Problem(db, "cannot be read as a SQLite database", rc);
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

// Creates the tables of a new store in one transaction. Safe to repeat on a store another process created.
std::optional<std::string> Initialise(sqlite3* db) {
  const std::string sql =
      "BEGIN IMMEDIATE;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) "
      "WITHOUT ROWID;"
      "CREATE TABLE IF NOT EXISTS store_info(id INTEGER PRIMARY KEY CHECK (id = 0), checksum INTEGER NOT NULL);"
      "INSERT OR IGNORE INTO store_info(id, checksum) VALUES (0, " +
      std::to_string(static_cast<std::int64_t>(PrefChecksum().Value())) + ");" +
      "PRAGMA application_id = " + std::to_string(APPLICATION_ID) + ";" +
      "PRAGMA user_version = " + std::to_string(SCHEMA_VERSION) + ";" + "COMMIT;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string error = std::string("cannot create the tables: ") + sqlite3_errmsg(db);
    if (sqlite3_get_autocommit(db) == 0) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return error;
  }
  return std::nullopt;
}

// Journal mode and sync level, chosen in PrefStore.h.
std::optional<std::string> Configure(sqlite3* db, const std::string& path) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &raw, nullptr) != SQLITE_OK) {
    return std::string("cannot set the journal mode: ") + sqlite3_errmsg(db);
  }
  Statement statement(raw);
  if (sqlite3_step(raw) != SQLITE_ROW) {
    return std::string("cannot set the journal mode: ") + sqlite3_errmsg(db);
  }
  const std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  if (mode != "wal") {
    // Still one atomic transaction per save, only slower; nothing the player would lose.
    Log::Warning("The preference store " + path + " cannot use a write-ahead log here and keeps journal mode " + mode);
  }
  if (sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return std::string("cannot set the sync level: ") + sqlite3_errmsg(db);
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

// Looks at the first bytes before SQLite opens the file: SQLite would treat a -wal file beside a file that
// is not a database as its own log, and delete it. Only a new, empty file or one with the SQLite header passes.
std::optional<std::string> CheckHeader(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) {
    return std::nullopt;
  }
  if (status.type() != fs::file_type::regular) {
    return std::string("is not a regular file");
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return std::string("cannot be read: ") + std::strerror(errno);
  }
  char header[16];
  const std::size_t got = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  if (got == 0) {
    if (Exists(path + "-wal")) {
      return std::string("is empty but has a write-ahead log beside it");
    }
    return std::nullopt;
  }
  if (got < sizeof header || std::memcmp(header, "SQLite format 3", sizeof header) != 0) {
    return std::string("is not a SQLite database (it does not start with the SQLite header)");
  }
  return std::nullopt;
}

// One try at opening the path: a connection, its inspection, and for a new file the tables.
struct Attempt {
  sqlite3* db = nullptr; // owned by the caller when the attempt succeeded, else closed
  Inspection inspection;
};

Attempt TryOpen(const std::string& path) {
  Attempt attempt;
  if (std::optional<std::string> problem = CheckHeader(path)) {
    attempt.inspection = Damaged(*problem);
    return attempt;
  }
  const bool existed = Exists(path);
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    attempt.inspection = Problem(db, existed ? "cannot be opened" : "cannot be created", rc);
    attempt.inspection.damaged = existed && !IsTransient(rc);
    sqlite3_close(db);
    return attempt;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
  // Until the file is accepted, closing must not delete a -wal file beside it: it goes aside with the file.
  int persistWal = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);

  attempt.inspection = Inspect(db);
  std::optional<std::string> setupError;
  if (attempt.inspection.state == Inspection::State::Fresh) {
    setupError = Initialise(db);
  }
  if (!setupError && attempt.inspection.state != Inspection::State::Problem) {
    setupError = Configure(db, path);
  }
  if (setupError) {
    attempt.inspection = Inspection{};
    attempt.inspection.problem = *setupError;
  }
  if (attempt.inspection.state == Inspection::State::Problem) {
    sqlite3_close(db);
    return attempt;
  }
  persistWal = 0;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
  attempt.db = db;
  return attempt;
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

PrefDatabase::PrefDatabase(sqlite3* db) : m_db(db) {}

PrefDatabase::~PrefDatabase() {
  for (sqlite3_stmt* statement : {m_upsert, m_delete, m_clear, m_setChecksum}) {
    sqlite3_finalize(statement);
  }
  sqlite3_close(m_db);
}

PrefDatabase::Opened PrefDatabase::Open(const std::string& path) {
  // A missing folder is created; when that fails the open below reports it.
  std::error_code ignored;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ignored);
  }

  const char* const detached = "; preferences will not be saved this session";
  Attempt attempt = TryOpen(path);
  std::string movedLine;
  if (attempt.db == nullptr) {
    const Inspection& first = attempt.inspection;
    if (!first.damaged) {
      Log::Error("The preference store " + path + " " + first.problem + detached);
      return {};
    }
    // The file is not a store we can use: keep it for whoever wants to look, start an empty one.
    const MoveResult moved = MoveAside(path);
    if (moved.movedTo.empty()) {
      Log::Error("The preference store " + path + " " + first.problem + " and could not be moved aside (" + moved.note +
                 ")" + detached);
      return {};
    }
    movedLine = "The preference store " + path + " " + first.problem + "; moved it to " + moved.movedTo + moved.note;
    attempt = TryOpen(path);
    if (attempt.db == nullptr) {
      Log::Error(movedLine + ", but a new store there " + attempt.inspection.problem + detached);
      return {};
    }
    Log::Error(movedLine + " and started with empty preferences");
  }

  std::unique_ptr<PrefDatabase> database(new PrefDatabase(attempt.db));
  if (std::optional<std::string> error = database->Prepare()) {
    Log::Error("The preference store " + path + " " + *error + detached);
    return {};
  }
  return {std::move(database), std::move(attempt.inspection.entries)};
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

std::string PrefDatabase::Error(std::string_view what) const { return std::string(what) + ": " + sqlite3_errmsg(m_db); }

std::optional<std::string> PrefDatabase::Write(bool clearFirst, std::span<const Change> changes,
                                               std::uint64_t checksum) {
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

} // namespace engine
