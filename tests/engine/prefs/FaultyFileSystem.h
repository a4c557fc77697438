// FaultyFileSystem: SQLite's default file system with faults a test switches on and off — a full disk, an
// I/O error on reading (at once, after a number of reads, for a number of reads, or of one file), files that
// open read-only — and a hook that runs on every read, so a test can commit from another connection in the
// middle of a check. While one lives it is SQLite's default file system, so
// every connection the code under test opens goes through it; it counts the writes and syncs it passes on.
// One at a time, on the test's thread; it must outlive every connection opened while it was installed.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>

namespace prefs_test {

class FaultyFileSystem {
public:
  FaultyFileSystem();
  ~FaultyFileSystem();
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

  bool fullDisk = false;      // every write fails with SQLITE_FULL and shared memory cannot grow, as on a full disk
  bool readError = false;     // every read fails with SQLITE_IOERR_READ
  int failingReads = 0;       // so many of the next reads fail with SQLITE_IOERR_READ (a passing fault)
  int readsUntilError = -1;   // after so many more good reads, every read fails (-1: never)
  std::string unreadableFile; // every read of the file at this path fails (empty: none)
  bool readOnly = false;      // files open read-only, and shared memory cannot be made
  // Runs after every successful read, not again while it runs; null for none.
  std::function<void()> onRead;

  int writes = 0; // successful writes passed on
  int syncs = 0;  // successful syncs passed on

  // The implementation's view of the state (for its callbacks).
  [[nodiscard]] sqlite3_vfs* Base() const { return m_base; }
  bool inHook = false;

private:
  sqlite3_vfs m_vfs{};
  sqlite3_vfs* m_base = nullptr;
};

} // namespace prefs_test
