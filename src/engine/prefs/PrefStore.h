// PrefStore: the game's preferences — integer, float and text values by text key — kept in memory and
// written to a SQLite file when the game asks for it.
//
//   auto store = engine::PrefStore::OpenFile(path, engine::PrefStore::Lock::Exclusive);
//   if (!store->Usable()) { ... the game does not start (the log says why) ... }
//   store->SetInt("TutorialID", 2);   // memory only
//   store->Save();                    // one transaction, synced
//
// Contents: 1. Memory first  2. Opening  3. Trouble is not damage  4. Backups  5. One instance  6. On disk
//           7. Journal and sync  8. Keys and threads
//
// 1. Memory first
//   - Get/Set/Delete work on the in-memory copy at once and never touch the disk; the game makes thousands of
//     small writes per second.
//   - Save() writes every change since the last successful save — sets, deletes and DeleteAll — in ONE SQLite
//     transaction, so the file always holds a complete earlier state: a crash or kill -9 in the middle of a
//     save leaves the previous save intact.
//   - Writing the value a key already holds, of its kind, is no change (see SetInt).
//   - Destroying a store does not save: unsaved changes are dropped.
//
// 2. Opening
//   - OpenFile() never returns null: it creates the file and its folder when missing.
//   - A damaged file — not SQLite, another program's database, another store format, failing PRAGMA
//     quick_check, or content that does not match the checksum we keep beside it — is moved aside to
//     "<path>.corrupt-<UTC yyyymmdd-hhmmss>" (a "-2", "-3", … suffix when that name is taken; never deleted,
//     never overwritten; its -wal, -shm and -journal files go with it).
//   - The newest backup that passes its check takes its place (else the store starts empty); one error line
//     names the files.
//
// 3. Trouble is not damage
//   - When the file cannot be opened, read or written — an I/O error, a full disk, a read-only file or folder —
//     it stays where it is and one error line says what failed (with the system's error text).
//   - An I/O error while checking the file is trouble too: only a file that reads whole, and is found damaged
//     by every try, is damaged.
//   - A store that reads but cannot be written is played from (Status ReadOnly).
//   - A store that cannot be read — after a few tries, a moment apart — is Unreadable: not usable, never written
//     by this run (what the run saved would take the place of progress it never saw).
//   - A save that fails keeps every change pending and drops the connection; the next Save() opens it again and
//     writes them all, so one failure never stops later saves. Only the first failure of a run of failures is
//     an error line; the save that succeeds after them says so.
//   - A folder or another thing that is no file at the path is refused (Status Refused) and never touched.
//
// 4. Backups
//   - Backup() copies the saved store to "<path>.bak1" with SQLite's online backup; the earlier ones are kept by
//     age: .bak2 at least an hour older, .bak3 from an earlier day (BackupRotation.h).
//   - Nothing is copied when nothing was saved since the last backup, so a session that changed nothing moves
//     no generation on.
//   - The host calls it after a save now and then (see Runtime.h).
//
// 5. One instance
//   - OpenFile(path, Lock::Exclusive) first takes an advisory lock (flock) on "<path>.lock"; when another
//     process holds it the store is Status InUse, holds nothing and never opens the file.
//   - A lock file that cannot be made (a read-only folder) does not stop the game.
//   - Readers (--dump-save) take no lock: they read a consistent snapshot beside a running game
//     (PrefDatabase::ReadSnapshot).
//
// 6. On disk (schema version 1, application id 'MMPF')
//     prefs(key TEXT PRIMARY KEY, kind INTEGER, value)  kind 0 int, 1 float, 2 text; a float is stored as its
//                                                       32-bit pattern so every value (NaN, -0) comes back exact
//     store_info(id = 0, checksum INTEGER)              FNV-1a 64 over the sorted entries, rewritten by every save
//   - The checksum is there because a flipped bit inside a value passes SQLite's own checks (about 7 % of single
//     bit flips do, measured here); with it such a file is moved aside instead of feeding the game a wrong value.
//
// 7. Journal and sync
//   - WAL with synchronous=NORMAL, and the log synced by the store. Both WAL modes survived every kill -9 trial
//     with the file intact: a commit is whole when it returns.
//   - To survive a power cut as well it must be synced to the disk (fdatasync of "<path>-wal", what
//     synchronous=FULL does inside the commit: 0.35 ms here, far more on a slow flash chip). Save() syncs before
//     it returns; Save(Sync::Background), the autosave's form during play, leaves the sync to a thread of the
//     store's (BackgroundSync.h), so the frame does not wait for the disk.
//   - The frame still waits when SQLite folds the log into the file, at 1,000 pages of log (about every two
//     minutes of play on a full mine: two syncs).
//   - Without WAL (a file system that cannot share memory) the commit syncs itself (FULL). bench/prefs measures
//     both saves.
//
// 8. Keys and threads
//   - Keys are compared as bytes; Entries() is sorted that way.
//   - Lookups take string_view and do not allocate for a key that is already stored (the map uses a
//     transparent comparator).
//   - The run's thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefValue.h"

namespace engine {

class BackgroundSync;
class PrefDatabase;

class PrefStore {
public:
  enum class Lock { None, Exclusive };
  // How the file could be used when the store was opened (see above).
  enum class Status { Ready, ReadOnly, Trouble, Refused, InUse, Unreadable };

  // Opens or creates the store at path (see above); never returns null.
  static std::unique_ptr<PrefStore> OpenFile(const std::string& path, Lock lock = Lock::None);
  // A store that lives only in memory: Save() succeeds and writes nowhere. For tests and tools.
  static std::unique_ptr<PrefStore> InMemory();

  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The store the game reads and writes. Until a host calls SetCurrent it is an in-memory store owned here.
  static PrefStore& Current();
  // Not owning: the host keeps the store alive while it is current and sets nullptr (back to the in-memory
  // one) before destroying it; a current store that is destroyed anyway stops being current.
  static void SetCurrent(PrefStore* store);

  // A missing key reads as the default. A key stored with another kind (a hand-edited or foreign store) is read
  // as what it can be read as: an int as a float, a float that is a whole number in range as an int, any number
  // as text (its decimal text, a float's shortest round-trip one), a text that is wholly a number ("3", not
  // " 3" or "3x") as that number. What does not read so gives the default. Either way the first such read of a
  // key logs one warning naming the key, both kinds and what was read ("Stored value of 'Gold' is an int, not
  // text; reading it as 125"), once until the key is set again; the value stays as it is until then.
  [[nodiscard]] int GetInt(std::string_view key, int def = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float def = 0) const;
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view def = "") const;
  // Whether the getter of `kind` reads the key's value (of that kind or one that reads as it); false when the
  // key is absent. Logs nothing.
  [[nodiscard]] bool Reads(std::string_view key, PrefKind kind) const;

  // Each replaces whatever the key held, of any kind. Writing the value the key already holds, of the same
  // kind (a float bit for bit), is no change: nothing is marked for the next save, ChangeCount stays, and a
  // frame in which nothing but such writes happened makes no commit, no crash copy and no backup.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  [[nodiscard]] bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // When a save is on the disk: before Save returns, or soon after on the store's own thread.
  enum class Sync { Now, Background };
  // Writes the pending changes in one transaction, whole when it returns (a crash of the game keeps it), and
  // syncs it to the disk as sync says; a Now save also syncs what Background ones left to the thread. False
  // (logged) when the changes could not be written, and they stay pending; or when the sync failed.
  [[nodiscard]] bool Save(Sync sync = Sync::Now);
  // Writes a new backup generation of what is saved (see above). False (logged once until one succeeds) when
  // it cannot be written; the earlier backups stay. Nothing to do, and true, for an in-memory store.
  [[nodiscard]] bool Backup();
  [[nodiscard]] Status OpenStatus() const { return m_status; }
  // False when the store must not be played on: its path is refused, another game holds it, or the store
  // there could not be read (playing would save a fresh game over the unread progress).
  [[nodiscard]] bool Usable() const {
    return m_status != Status::Refused && m_status != Status::InUse && m_status != Status::Unreadable;
  }
  // Why the store is not Ready, as the open's line said (what failed, with the system's error text).
  [[nodiscard]] const std::string& OpenProblem() const { return m_problem; }
  [[nodiscard]] bool HasUnsavedChanges() const { return m_clearPending || !m_dirty.empty(); }

  // Every stored entry, sorted by key (byte order).
  [[nodiscard]] std::vector<PrefEntry> Entries() const;
  // Replaces the whole content, in memory and on disk, in one transaction synced before it returns; pending
  // changes are dropped with the old content. False (logged, nothing changed) on duplicate keys or when the
  // file cannot be written; false (logged) also when it was written but the sync failed.
  [[nodiscard]] bool ReplaceAll(std::span<const PrefEntry> entries);

  // The file behind the store; empty for an in-memory store.
  [[nodiscard]] const std::string& Path() const { return m_path; }

  // For the crash copy (CrashCopy.h): a count that moves with every change and every save, whether a
  // DeleteAll is unsaved, each unsaved change (key, value; null for a deleted key), and the checksum of the
  // state last read from or written to the file, which those changes build on.
  [[nodiscard]] std::uint64_t ChangeCount() const { return m_changeCount; }
  [[nodiscard]] std::uint64_t SavedChecksum() const { return m_savedChecksum; }
  [[nodiscard]] bool ClearPending() const { return m_clearPending; }
  template <class Visit> void ForEachUnsaved(Visit&& visit) const {
    for (const SlotMap::iterator& it : m_dirty) {
      visit(std::string_view(it->first), it->second.live ? &it->second.value : nullptr);
    }
  }

private:
  // A deleted key stays as a tombstone (live = false) until the save that deletes it on disk.
  struct Slot {
    PrefValue value;
    bool live = true;
    bool dirty = false;
    mutable bool kindReported = false; // a read of another kind was logged (once per value set)
  };
  using SlotMap = std::map<std::string, Slot, std::less<>>;

  PrefStore(std::string path, std::unique_ptr<PrefDatabase> file);

  // A writable connection again after trouble; the reason when there is none.
  [[nodiscard]] std::optional<std::string> Reconnect();
  // Writes the pending changes; false (logged) when they could not be.
  [[nodiscard]] bool Commit();
  // Syncs the commits made without a sync (see Save); false (logged) when the sync on this thread fails.
  [[nodiscard]] bool SyncCommits(Sync sync);
  // Logs a failed save or replace: the first of a run of failures as an error, later ones as debug lines.
  void ReportFailure(const std::string& line);

  [[nodiscard]] const Slot* FindSlot(std::string_view key) const;
  [[nodiscard]] const PrefValue* Find(std::string_view key) const;
  // True the first time the slot's value is read with another kind than it holds (it is then remembered).
  [[nodiscard]] static bool FirstReadOfAnotherKind(const Slot& slot);
  static void ReportAnotherKind(std::string_view key, const PrefValue& value, PrefKind wanted,
                                const std::optional<std::string>& readAs, std::string_view def);
  // True when the key holds exactly this value, of this kind (a float bit for bit).
  template <class Value> [[nodiscard]] bool Holds(std::string_view key, const Value& value) const;
  // The slot for key, created when missing, made live and marked dirty; the caller assigns its value.
  Slot& SlotForWrite(std::string_view key);
  void MarkDirty(SlotMap::iterator it);
  [[nodiscard]] static std::uint64_t ChecksumOf(const SlotMap& slots);

  std::string m_path;                   // empty for an in-memory store
  std::unique_ptr<PrefDatabase> m_file; // null in memory, or while the file cannot be used (trouble)
  Status m_status = Status::Ready;
  std::string m_problem;        // see OpenProblem
  bool m_failing = false;       // the last save failed; the next one that succeeds says so
  bool m_backupFailing = false; // the last backup failed (logged once)
  int m_lockFile = -1;          // the descriptor holding the instance lock, or -1
  SlotMap m_slots;
  std::vector<SlotMap::iterator> m_dirty;           // slots changed since the last save, each once
  bool m_clearPending = false;                      // DeleteAll since the last save: the save empties the table first
  std::uint64_t m_changeCount = 0;                  // see ChangeCount
  std::uint64_t m_savedChecksum = 0;                // see SavedChecksum
  bool m_savedSinceBackup = false;                  // a commit since the last backup (or since the open)
  bool m_syncOwed = false;                          // a commit was not synced on this thread since the last Now save
  std::unique_ptr<BackgroundSync> m_backgroundSync; // made by the first Background save
};

} // namespace engine
