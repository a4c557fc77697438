/*
 * Keeps preferences in a sorted map in memory and writes them to a SQLite file through
 * PrefDatabase. Getters and setters touch only the map; a setter or delete queues its slot in
 * m_dirty, and Save turns that queue into one transaction, then syncs the write-ahead log when the
 * commit did not. Deleted keys stay in the map as tombstones until a commit has removed their
 * rows. A failed write drops the connection but keeps the queue, so the next Save reconnects and
 * tries the same changes again. A store with an empty path runs through the same steps without the
 * file.
 */
#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <type_traits>
#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/prefs/BackgroundSync.h"
#include "engine/prefs/PrefDatabase.h"

namespace engine {

namespace {

static_assert(sizeof(int) == sizeof(std::int32_t), "GetInt/SetInt store an int as a 32-bit value");

// The run's current store (not owned), and an in-memory one for a run that set none.
struct RunStores {
  PrefStore* current = nullptr;
  std::unique_ptr<PrefStore> fallback;
};
RunStores& Stores() { return EngineContext::Current().Module<RunStores>(); }

// A value of one kind read by the getter of another (the rules in the header); empty when it does not read.
template <class Number> std::optional<Number> ParseWhole(std::string_view text) {
  // The whole text must be the number: "12" reads, while "12 ", "+12" and an empty text do not. A
  // number too large for the type gives nothing either, since from_chars then reports an error.
  Number number{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, number);
  return ec == std::errc{} && ptr == end ? std::optional<Number>(number) : std::nullopt;
}

// Takes a float or a text only; an int would make the std::get at the end throw, so callers handle
// their own kind first.
std::optional<std::int32_t> ReadAsInt(const PrefValue& value) {
  if (const auto* real = std::get_if<float>(&value)) {
    // The upper bound is exclusive because 2^31 itself does not fit an int, while -2^31 does. So
    // 3.0 reads as 3, 3.5 has a fraction and does not read, and 2147483648.0 is refused before a
    // cast that would be undefined. NaN and the infinities fail isfinite.
    constexpr float limit = 2147483648.0f; // 2^31: the int range is [-limit, limit)
    if (std::isfinite(*real) && std::trunc(*real) == *real && *real >= -limit && *real < limit) {
      return static_cast<std::int32_t>(*real);
    }
    return std::nullopt;
  }
  return ParseWhole<std::int32_t>(std::get<std::string>(value));
}

// Takes an int or a text only. An int beyond 2^24 may be rounded to the nearest float: 16777217
// reads as 16777216.
std::optional<float> ReadAsFloat(const PrefValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    return static_cast<float>(*number);
  }
  return ParseWhole<float>(std::get<std::string>(value));
}

std::string FloatText(float value) {
  std::string text;
  AppendNumberText(text, value);
  return text;
}

// A number's text, as the save dump writes it.
std::string ReadAsText(const PrefValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    return std::to_string(*number);
  }
  return FloatText(std::get<float>(value));
}

std::string_view KindPhrase(PrefKind kind) {
  switch (kind) {
  case PrefKind::Int: return "an int";
  case PrefKind::Float: return "a float";
  case PrefKind::Text: return "text";
  }
  return "?";
}

// The stored value as the line about it quotes it.
std::string Shown(const PrefValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    return "\"" + Log::Excerpt(*text) + "\"";
  }
  return ReadAsText(value);
}

} // namespace

PrefStore::PrefStore(std::string path, std::unique_ptr<PrefDatabase> file)
    : m_path(std::move(path)), m_file(std::move(file)) {}

PrefStore::~PrefStore() {
  // A destroyed store must not stay current, or Current() would hand out a dangling reference.
  if (RunStores* stores = EngineContext::Current().FindModule<RunStores>();
      stores != nullptr && stores->current == this) {
    stores->current = nullptr;
  }
  m_backgroundSync.reset(); // its last sync, and the connection, go before the lock that guards them
  m_file.reset();
  if (m_lockFile >= 0) {
    close(m_lockFile);
  }
}

// Without a lock the open goes on in every case but one: another process holding the lock. That
// store is returned as InUse before the database is touched, so it has no connection and no
// entries.
std::unique_ptr<PrefStore> PrefStore::OpenFile(const std::string& path, Lock lock) {
  std::unique_ptr<PrefStore> store(new PrefStore(path, nullptr));
  if (lock == Lock::Exclusive) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      // Refused below, before a lock file is made beside something that is no store.
    } else if (const int file = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); file < 0) {
      Log::Debug("No instance lock beside the preference store " + path + ": " + std::strerror(errno));
    } else if (flock(file, LOCK_EX | LOCK_NB) != 0) {
      // Copied first, because close may overwrite errno.
      const int lockError = errno;
      close(file);
      if (lockError == EWOULDBLOCK) {
        Log::Error("The preference store " + path + " is in use by another running game (it holds " + path +
                   ".lock); quit that game first");
        store->m_status = Status::InUse;
        store->m_problem = "is in use by another running game";
        return store;
      }
      Log::Debug("No instance lock on " + path + ".lock: " + std::strerror(lockError));
    } else {
      // The descriptor stays open as long as the store lives; closing it in the destructor
      // releases the lock. The .lock file itself is left in place.
      store->m_lockFile = file;
    }
  }
  PrefDatabase::Opened opened = PrefDatabase::Open(path);
  store->m_file = std::move(opened.database);
  store->m_problem = std::move(opened.problem);
  switch (opened.status) {
  case PrefDatabase::Status::Ready: store->m_status = Status::Ready; break;
  case PrefDatabase::Status::ReadOnly: store->m_status = Status::ReadOnly; break;
  case PrefDatabase::Status::Trouble: store->m_status = Status::Trouble; break;
  case PrefDatabase::Status::Refused: store->m_status = Status::Refused; break;
  case PrefDatabase::Status::Unreadable: store->m_status = Status::Unreadable; break;
  }
  store->m_failing = store->m_status != Status::Ready; // the open's line said so; the first good save tells
  for (PrefEntry& entry : opened.entries) {
    // Entries arrive sorted by key, so the end is the right hint for each insertion. The slots are
    // filled without MarkDirty: what was just read needs no saving.
    store->m_slots.emplace_hint(store->m_slots.end(), std::move(entry.key), Slot{std::move(entry.value)});
  }
  store->m_savedChecksum = ChecksumOf(store->m_slots);
  return store;
}

std::unique_ptr<PrefStore> PrefStore::InMemory() {
  std::unique_ptr<PrefStore> store(new PrefStore({}, nullptr));
  store->m_savedChecksum = ChecksumOf(store->m_slots);
  return store;
}

PrefStore& PrefStore::Current() {
  RunStores& stores = Stores();
  if (stores.current != nullptr) {
    return *stores.current;
  }
  // Made on first use and then kept, so values put into the fallback are still there if a store is
  // set as current and later unset.
  if (!stores.fallback) {
    stores.fallback = InMemory();
  }
  return *stores.fallback;
}

void PrefStore::SetCurrent(PrefStore* store) { Stores().current = store; }

// Treats a tombstone like a missing key, so the readers built on it never see a deleted value.
const PrefStore::Slot* PrefStore::FindSlot(std::string_view key) const {
  const auto it = m_slots.find(key);
  return it != m_slots.end() && it->second.live ? &it->second : nullptr;
}

const PrefValue* PrefStore::Find(std::string_view key) const {
  const Slot* slot = FindSlot(key);
  return slot != nullptr ? &slot->value : nullptr;
}

// Returns the stored int, else the value converted, else def. The slot keeps its own kind: a text
// "7" is returned as 7 but stays text, and is converted anew at each read.
int PrefStore::GetInt(std::string_view key, int def) const {
  const Slot* slot = FindSlot(key);
  if (slot == nullptr) {
    return def;
  }
  if (const auto* number = std::get_if<std::int32_t>(&slot->value)) {
    return *number;
  }
  const std::optional<std::int32_t> read = ReadAsInt(slot->value);
  if (FirstReadOfAnotherKind(*slot)) {
    ReportAnotherKind(key, slot->value, PrefKind::Int, read ? std::optional(std::to_string(*read)) : std::nullopt,
                      std::to_string(def));
  }
  return read.value_or(def);
}

float PrefStore::GetFloat(std::string_view key, float def) const {
  const Slot* slot = FindSlot(key);
  if (slot == nullptr) {
    return def;
  }
  if (const auto* real = std::get_if<float>(&slot->value)) {
    return *real;
  }
  const std::optional<float> read = ReadAsFloat(slot->value);
  if (FirstReadOfAnotherKind(*slot)) {
    ReportAnotherKind(key, slot->value, PrefKind::Float, read ? std::optional(FloatText(*read)) : std::nullopt,
                      FloatText(def));
  }
  return read.value_or(def);
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  const Slot* slot = FindSlot(key);
  if (slot == nullptr) {
    return std::string(def);
  }
  if (const auto* text = std::get_if<std::string>(&slot->value)) {
    return *text;
  }
  std::string read = ReadAsText(slot->value); // every number reads as text
  if (FirstReadOfAnotherKind(*slot)) {
    // The read text is handed over each time, so the empty default never reaches the log line.
    ReportAnotherKind(key, slot->value, PrefKind::Text, read, {});
  }
  return read;
}

// Tells whether the getter of this kind would return the stored value rather than its default. It
// uses the same conversions but leaves kindReported alone, so asking first does not swallow the
// getter's warning.
bool PrefStore::Reads(std::string_view key, PrefKind kind) const {
  const PrefValue* value = Find(key);
  if (value == nullptr) {
    return false;
  }
  if (KindOf(*value) == kind || kind == PrefKind::Text) {
    return true;
  }
  return kind == PrefKind::Int ? ReadAsInt(*value).has_value() : ReadAsFloat(*value).has_value();
}

// One flag serves all kinds: after GetInt has reported a text slot, GetFloat on it is silent until
// the key is written again.
bool PrefStore::FirstReadOfAnotherKind(const Slot& slot) {
  const bool first = !slot.kindReported;
  slot.kindReported = true;
  return first;
}

// With a float 3 read as an int, the line ends in "is a float, not an int; reading it as 3". With
// a text that is no number and a default of 5, it quotes the text and ends in "reading the default
// 5".
void PrefStore::ReportAnotherKind(std::string_view key, const PrefValue& value, PrefKind wanted,
                                  const std::optional<std::string>& readAs, std::string_view def) {
  std::string line = "Stored value of '" + Log::Excerpt(key) + "' is " + std::string(KindPhrase(KindOf(value))) +
                     ", not " + std::string(KindPhrase(wanted));
  if (readAs) {
    line += "; reading it as " + Log::Excerpt(*readAs);
  } else {
    line += ", and " + Shown(value) + " does not read as one; reading the default " + std::string(def);
  }
  Log::Warning(line);
}

bool PrefStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

// Queues a slot at most once, however often it changes between saves. Commit relies on this: a
// tombstone queued twice would be erased twice. As m_dirty holds iterators into m_slots, a slot
// may be erased only when its queue entry goes too.
void PrefStore::MarkDirty(SlotMap::iterator it) {
  ++m_changeCount;
  if (!it->second.dirty) {
    it->second.dirty = true;
    m_dirty.push_back(it);
  }
}

// Finds, creates or revives the slot and marks it dirty, but leaves the old value in it; the
// caller must assign the new one. Callers first check that the value really differs, so setting
// the same value again causes no save.
PrefStore::Slot& PrefStore::SlotForWrite(std::string_view key) {
  auto it = m_slots.lower_bound(key);
  if (it == m_slots.end() || it->first != key) {
    it = m_slots.emplace_hint(it, std::string(key), Slot{});
  }
  it->second.live = true;
  it->second.kindReported = false; // a new value: a read of another kind is reported again
  MarkDirty(it);
  return it->second;
}

template <class Value> bool PrefStore::Holds(std::string_view key, const Value& value) const {
  const PrefValue* stored = Find(key);
  const auto* same = stored != nullptr ? std::get_if<Value>(stored) : nullptr;
  if constexpr (std::is_same_v<Value, float>) {
    // Compared by bits, not with ==: storing the same NaN again is then no change, while replacing
    // 0.0 by -0.0 is one.
    return same != nullptr && std::bit_cast<std::uint32_t>(*same) == std::bit_cast<std::uint32_t>(value);
  } else {
    return same != nullptr && *same == value;
  }
}

void PrefStore::SetInt(std::string_view key, int value) {
  if (!Holds(key, std::int32_t{value})) {
    SlotForWrite(key).value = std::int32_t{value};
  }
}

void PrefStore::SetFloat(std::string_view key, float value) {
  if (!Holds(key, value)) {
    SlotForWrite(key).value = value;
  }
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  // Compares in place instead of through Holds, which would need a std::string built from the
  // view.
  if (const PrefValue* stored = Find(key)) {
    if (const auto* text = std::get_if<std::string>(stored); text != nullptr && *text == value) {
      return;
    }
  }
  PrefValue& slot = SlotForWrite(key).value;
  if (auto* text = std::get_if<std::string>(&slot)) {
    text->assign(value); // reuses the text's buffer
  } else {
    slot.emplace<std::string>(value);
  }
}

void PrefStore::DeleteKey(std::string_view key) {
  const auto it = m_slots.find(key);
  if (it == m_slots.end() || !it->second.live) {
    return;
  }
  // The slot stays as a tombstone so that Commit can still name the key to delete. The int put in
  // its place lets go of a long text at once.
  it->second.live = false;
  it->second.value = std::int32_t{0};
  MarkDirty(it);
}

void PrefStore::DeleteAll() {
  // Every key on disk has a slot (live or tombstone), so an empty map means there is nothing to delete.
  if (m_slots.empty()) {
    return;
  }
  m_slots.clear();
  // The iterators in m_dirty died with the map's slots. Their changes are not needed:
  // m_clearPending makes the next write empty the table first, and keys set after this call are
  // queued anew and applied after the clearing.
  m_dirty.clear();
  m_clearPending = true;
  ++m_changeCount;
}

// The map's order is the key order PrefChecksum requires. Tombstones are skipped, so the result
// describes the table as it will be once the pending changes are written.
std::uint64_t PrefStore::ChecksumOf(const SlotMap& slots) {
  PrefChecksum checksum;
  for (const auto& [key, slot] : slots) {
    if (slot.live) {
      checksum.Add(key, slot.value);
    }
  }
  return checksum.Value();
}

// Logs the first failure of a series as an error and the later ones at debug level, so a full disk
// does not fill the log at each save. Commit ends the series after a good write.
void PrefStore::ReportFailure(const std::string& line) {
  if (m_failing) {
    Log::Debug(line);
  } else {
    Log::Error(line);
    m_failing = true;
  }
}

std::optional<std::string> PrefStore::Reconnect() {
  // Refuses before touching the path, so a store that is not usable can never write over the file
  // it failed to take.
  if (!Usable()) {
    return std::string("the store cannot be used (see the first error about it)");
  }
  if (m_file != nullptr && m_file->Writable()) {
    return std::nullopt;
  }
  PrefDatabase::Opened opened = PrefDatabase::Reconnect(m_path);
  if (opened.status != PrefDatabase::Status::Ready) {
    return opened.problem;
  }
  // Replaces a missing or read-only connection. The entries just read are dropped: memory, with
  // its unsaved changes, stands.
  m_file = std::move(opened.database);
  m_status = Status::Ready;
  return std::nullopt;
}

bool PrefStore::Save(Sync sync) {
  // The sync below runs even when nothing changed, because an earlier commit may still be owed
  // one.
  if (HasUnsavedChanges() && !Commit()) {
    return false;
  }
  return SyncCommits(sync);
}

bool PrefStore::Commit() {
  const std::uint64_t checksum = ChecksumOf(m_slots);
  if (!m_path.empty()) {
    std::optional<std::string> error = Reconnect();
    if (!error) {
      std::vector<PrefDatabase::Change> changes;
      changes.reserve(m_dirty.size());
      for (const SlotMap::iterator& it : m_dirty) {
        // Key and value point into m_slots, so the map must not change until Write returns. A null
        // value asks for the row's deletion.
        changes.push_back({it->first, it->second.live ? &it->second.value : nullptr});
      }
      error = m_file->Write(m_clearPending, changes, checksum);
      if (error) {
        m_file.reset(); // the next save starts from a new connection
      } else {
        // Kept true once set: a later commit that syncs itself does not settle what an earlier one
        // owes.
        m_syncOwed = m_syncOwed || m_file->CommitsWithoutSync();
        m_savedSinceBackup = true;
      }
    }
    if (error) {
      ReportFailure("Preferences not saved to " + m_path + ": " + *error +
                    "; the changes stay in memory and the next save tries again");
      // m_dirty and m_clearPending are left as they are, which is what lets the next save send the
      // same changes.
      return false;
    }
    if (m_failing) {
      Log::Info("Preferences saved to " + m_path + " again; every change kept in memory is in it");
      m_failing = false;
    }
  }
  m_savedChecksum = checksum;

  // Memory and disk agree again: tombstones go, the rest is clean.
  for (const SlotMap::iterator& it : m_dirty) {
    if (it->second.live) {
      it->second.dirty = false;
    } else {
      // Leaves a dead iterator in m_dirty, which is why the list is cleared right after the loop
      // and not read again.
      m_slots.erase(it);
    }
  }
  m_dirty.clear();
  m_clearPending = false;
  ++m_changeCount;
  return true;
}

// Settles the sync owed by commits that returned early. In the background case true means only
// that the sync was requested; its failure shows at a later call.
bool PrefStore::SyncCommits(Sync sync) {
  if (!m_syncOwed) {
    return true;
  }
  const std::string log = m_path + "-wal";
  if (m_backgroundSync) {
    if (std::optional<std::string> failure = m_backgroundSync->TakeFailure()) {
      ReportFailure("Preferences saved to " + m_path + " may not have reached the disk: " + *failure +
                    "; syncing again now");
      // A failed background sync turns this call into a direct one, so the caller gets a definite
      // result.
      sync = Sync::Now;
    }
  }
  if (sync == Sync::Background) {
    if (!m_backgroundSync) {
      m_backgroundSync = std::make_unique<BackgroundSync>(log);
    }
    // m_syncOwed stays true, since the request may not have been carried out yet. A later Save
    // with Sync::Now therefore syncs itself even without new changes.
    m_backgroundSync->Request();
    return true;
  }
  if (std::optional<std::string> error = SyncFileToDisk(log)) {
    ReportFailure("Preferences saved to " + m_path + " but not synced to the disk: " + *error +
                  "; the next save syncs again");
    return false;
  }
  m_syncOwed = false;
  return true;
}

bool PrefStore::Backup() {
  // Skips the copy when nothing was committed since the last one, but only while .bak1 is there; a
  // missing newest backup is made again.
  if (m_path.empty() || (!m_savedSinceBackup && std::filesystem::exists(PrefDatabase::BackupPath(m_path, 1)))) {
    return true;
  }
  // The copy is taken from the committed file, so changes still waiting in memory are not in it.
  std::optional<std::string> error = m_file != nullptr && m_file->Writable()
                                         ? m_file->WriteBackup(m_path)
                                         : std::optional<std::string>("the store is not open for writing");
  if (error) {
    if (!m_backupFailing) {
      Log::Warning("No new backup of the preference store " + m_path + ": " + *error + "; the earlier backups stay");
      m_backupFailing = true;
    }
    // m_savedSinceBackup is unchanged here, so the next call tries again; only the first failure
    // of a series is logged.
    return false;
  }
  m_backupFailing = false;
  m_savedSinceBackup = false;
  Log::Debug("Backed up the preference store to " + PrefDatabase::BackupPath(m_path, 1));
  return true;
}

std::vector<PrefEntry> PrefStore::Entries() const {
  std::vector<PrefEntry> entries;
  entries.reserve(m_slots.size());
  for (const auto& [key, slot] : m_slots) {
    if (slot.live) {
      entries.push_back({key, slot.value});
    }
  }
  return entries;
}

// Builds and checks the whole new content before touching anything, writes it in one transaction,
// and only then swaps it into memory. Unsaved changes made before are discarded. A false from the
// final sync differs from the earlier ones: by then the new content is committed and in memory.
bool PrefStore::ReplaceAll(std::span<const PrefEntry> entries) {
  SlotMap replacement;
  for (const PrefEntry& entry : entries) {
    if (!replacement.emplace(entry.key, Slot{entry.value}).second) {
      Log::Error("Preferences not replaced: key '" + entry.key + "' appears twice; the store is unchanged");
      return false;
    }
  }
  const std::uint64_t checksum = ChecksumOf(replacement);
  if (!m_path.empty()) {
    if (std::optional<std::string> error = Reconnect()) {
      Log::Error("Preferences not replaced in " + m_path + ": " + *error + "; the store is unchanged");
      return false;
    }
    std::vector<PrefDatabase::Change> changes;
    changes.reserve(replacement.size());
    for (const auto& [key, slot] : replacement) {
      changes.push_back({key, &slot.value});
    }
    if (std::optional<std::string> error = m_file->Write(true, changes, checksum)) {
      m_file.reset();
      Log::Error("Preferences not replaced in " + m_path + ": " + *error + "; the store is unchanged");
      return false;
    }
    m_syncOwed = m_syncOwed || m_file->CommitsWithoutSync();
    m_savedSinceBackup = true;
  }
  m_slots.swap(replacement);
  m_savedChecksum = checksum;
  // After the swap these iterators point into replacement, which is destroyed on return, so they
  // must go now.
  m_dirty.clear();
  m_clearPending = false;
  ++m_changeCount;
  return SyncCommits(Sync::Now);
}

} // namespace engine
