// PrefDatabase: the SQLite file behind a PrefStore — opening and checking it, telling damage from trouble,
// moving a damaged file aside and putting its newest good backup in its place, writing one save as one
// transaction, and writing the backups. Only PrefStore uses it; the layout of the file is described in
// PrefStore.h.
//
// Damage is a file that reads whole and fails its structure or checksum check (or is not a SQLite file at
// all): it is moved aside. Trouble is everything else that goes wrong — an I/O error (also one that makes
// SQLite's check report a page it could not read), a full disk, a file or folder that cannot be written or
// opened, a lock: the file stays where it is, and what could be read is given back; a store that could not
// be read at all is Unreadable. Whatever the store compares (rows, checksum, header) is read in one read
// transaction, so a commit by another process in the middle can never look like damage.
//
// Open() logs one error line for what went wrong (two when a restored backup then cannot be opened), one
// warning about a stale write-ahead log, one info line when a later try read the store; Reconnect() and
// ReadSnapshot() log nothing and return the reason instead. A PrefDatabase owns its connection and prepared
// statements and closes them when destroyed. The run's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// FNV-1a 64 over a sequence of entries in key order; the store keeps it beside the entries to notice damage
// that SQLite's own checks let through.
class PrefChecksum {
public:
  void Add(std::string_view key, const PrefValue& value);
  [[nodiscard]] std::uint64_t Value() const { return m_hash; }

private:
  void Bytes(const void* data, std::size_t size);
  void U32(std::uint32_t value);

  std::uint64_t m_hash = 14695981039346656037ull;
};

class PrefDatabase {
public:
  enum class Status {
    Ready,      // a read-write connection to a checked store
    ReadOnly,   // the store was read but cannot be written now (a read-only file, folder or full disk)
    Trouble,    // no connection, and nothing the file holds is lost by playing on (no file could be made, or a
                // damaged one could not be moved aside); the file, if any, stays where it is
    Refused,    // the path is a folder or another thing that is no file: nothing was touched
    Unreadable, // a store is there but could not be read after a few tries: nothing was written, and the
                // game must not play (what it saved would take the unread progress's place)
  };

  struct Opened {
    std::unique_ptr<PrefDatabase> database; // null for Trouble, Refused and Unreadable, and from ReadSnapshot
    std::vector<PrefEntry> entries;         // sorted by key
    Status status = Status::Trouble;
    bool damaged = false; // ReadSnapshot: the file reads but fails its check (else the problem is trouble)
    std::string problem;  // why the status is not Ready: what failed, with the system's error text
  };

  // One row to write: value null means delete the key.
  struct Change {
    std::string_view key;
    const PrefValue* value = nullptr;
  };

  // The game's open: creates a missing file and folder, moves a damaged file aside and replaces it by the
  // newest backup that passes its check, falls back to a read-only connection when the file cannot be
  // written. A store (or, for a damaged one, a backup) that cannot be read is tried again a few times, then
  // is Unreadable, every file left as it was. Logs what it did.
  static Opened Open(const std::string& path);
  // Whether Open waits between its tries (50 ms, then 200 ms; on by default). A fuzzer that opens thousands of
  // damaged stores turns it off; the tries themselves stay. The whole process.
  static void SetRetryPauses(bool pause);
  // After trouble: a read-write connection to the store at path (created when missing), checked and read
  // again; never moves or restores anything. Status Ready or Trouble; logs nothing.
  static Opened Reconnect(const std::string& path);
  // A consistent read of the store at path that writes, moves and creates nothing (no -wal or -shm is left
  // behind; a running game's write-ahead log is read as it is). Status ReadOnly, or Trouble/Refused with the
  // reason — a damaged file is Trouble here too, its problem saying so. Logs nothing.
  static Opened ReadSnapshot(const std::string& path);
  // The backups of the store at path, newest first: <path>.bak1, .bak2, .bak3.
  static std::string BackupPath(const std::string& path, int generation);
  static constexpr int BACKUP_GENERATIONS = 3;

  ~PrefDatabase();
  PrefDatabase(const PrefDatabase&) = delete;
  PrefDatabase& operator=(const PrefDatabase&) = delete;

  // In one transaction: empties the table first when clearFirst, applies the changes in order, stores the
  // checksum of the resulting content. On failure everything is rolled back and the reason is returned.
  [[nodiscard]] std::optional<std::string> Write(bool clearFirst, std::span<const Change> changes,
                                                 std::uint64_t checksum);
  // Copies the committed store into a new <path>.bak1 with SQLite's online backup, after moving the older
  // generations by age (BackupRotation.h). The copy is made under a temporary name first, so a backup that
  // fails leaves the earlier ones as they were. The reason on failure.
  [[nodiscard]] std::optional<std::string> WriteBackup(const std::string& path);
  // False for a connection that can only read (Status::ReadOnly).
  [[nodiscard]] bool Writable() const { return m_writable; }
  // True when a commit returns before it is synced to the disk: the store is in WAL mode, whose commits
  // are whole at once, and the caller syncs "<path>-wal" itself (PrefStore.h). False when the commit syncs.
  [[nodiscard]] bool CommitsWithoutSync() const { return m_commitsWithoutSync; }

private:
  PrefDatabase(sqlite3* db, bool writable);

  // One try of Open, and the error line that says what it found (logged by Open for its last try). Damage is
  // acted on only in the last try; before it, it is Unreadable, to be looked at again.
  static Opened OpenOnce(const std::string& path, bool lastTry, std::string& line);
  // Makes the writable connection db the store's: its statements prepared, entries handed over, opened Ready.
  // The error when the statements cannot be prepared (opened then says so and holds no database).
  static std::optional<std::string> Adopt(sqlite3* db, std::vector<PrefEntry> entries, Opened& opened);
  [[nodiscard]] std::optional<std::string> Prepare();
  [[nodiscard]] std::optional<std::string> WriteInTransaction(bool clearFirst, std::span<const Change> changes,
                                                              std::uint64_t checksum);
  [[nodiscard]] std::string Error(std::string_view what) const;

  sqlite3* m_db = nullptr; // owned
  bool m_writable = true;
  bool m_commitsWithoutSync = false;
  sqlite3_stmt* m_upsert = nullptr;
  sqlite3_stmt* m_delete = nullptr;
  sqlite3_stmt* m_clear = nullptr;
  sqlite3_stmt* m_setChecksum = nullptr;
};

} // namespace engine
