// PrefDatabase: the SQLite file behind a PrefStore — opening and checking it, moving a bad one aside, and
// writing one save as one transaction. Only PrefStore uses it; the layout of the file is described in
// PrefStore.h.
//
// Open() either gives a connection to a checked store together with everything it holds, or — after
// logging one error line — null, when no usable file could be had at the path. A PrefDatabase owns its
// connection and prepared statements and closes them when destroyed. The run's thread only.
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
  struct Opened {
    std::unique_ptr<PrefDatabase> database; // null when the path could not be used at all
    std::vector<PrefEntry> entries;         // sorted by key
  };

  // One row to write: value null means delete the key.
  struct Change {
    std::string_view key;
    const PrefValue* value = nullptr;
  };

  static Opened Open(const std::string& path);

  ~PrefDatabase();
  PrefDatabase(const PrefDatabase&) = delete;
  PrefDatabase& operator=(const PrefDatabase&) = delete;

  // In one transaction: empties the table first when clearFirst, applies the changes in order, stores the
  // checksum of the resulting content. On failure everything is rolled back and the reason is returned.
  [[nodiscard]] std::optional<std::string> Write(bool clearFirst, std::span<const Change> changes,
                                                 std::uint64_t checksum);

private:
  explicit PrefDatabase(sqlite3* db);

  [[nodiscard]] std::optional<std::string> Prepare();
  [[nodiscard]] std::optional<std::string> WriteInTransaction(bool clearFirst, std::span<const Change> changes,
                                                              std::uint64_t checksum);
  [[nodiscard]] std::string Error(std::string_view what) const;

  sqlite3* m_db = nullptr; // owned
  sqlite3_stmt* m_upsert = nullptr;
  sqlite3_stmt* m_delete = nullptr;
  sqlite3_stmt* m_clear = nullptr;
  sqlite3_stmt* m_setChecksum = nullptr;
};

} // namespace engine
