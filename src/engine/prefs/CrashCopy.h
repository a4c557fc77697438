// CrashCopy: progress that is not saved yet survives a crash.
//
// A crash handler cannot save the store: SQLite, the heap and locks are not safe in a signal handler, and the
// crash may have come from inside them. So the run's thread keeps, in memory, a ready-made text of the
// store's unsaved changes (Refresh, at the end of every frame in which the store changed, so the copy always
// holds the state of a whole frame), and the handler only writes those bytes. On SIGSEGV, SIGBUS, SIGFPE,
// SIGILL and SIGABRT it open(2)s "<store>.crash.tmp", write(2)s the copy, fsync(2)s, rename(2)s it to
// "<store>.crash", puts back the handler that was there before (the default, or a sanitizer's) and raises
// the signal again, so the process still dies of it. With nothing unsaved it writes nothing.
//
// On the next start, Recover (the runtime calls it once the store is open) looks for "<store>.crash":
//   - valid (header, counts, checksum) and made on top of the store's saved state as it is now (its base is
//     the store's SavedChecksum; a store saved after the copy was made has another): its changes are
//     applied to the store in memory, the store is saved, the side file removed, and a line says how many
//     changes came back;
//   - anything else (truncated, a wrong checksum, older than the store, unreadable, not a regular file of at
//     most kMaxFileBytes: it is read as a side file, engine/core/SideFile.h): moved aside to
//     "<store>.crash.bad-<UTC yyyymmdd-hhmmss>" (never deleted) with one error line saying why; the store
//     stays as last saved.
// Before that it settles a "<store>.crash.tmp" left by a run killed while its handler wrote: a whole copy
// there (the rename was all that was missing) becomes "<store>.crash", as the rename would have made it (one
// that cannot be renamed is kept for the next start); anything else is removed, with a line. Both happen under the
// store's lock, so no other run is writing it.
//
// The side file's text:
//   millstone crash copy 1
//   base <16 hex digits>            the store's SavedChecksum when the copy was made
//   clear 0|1                       a DeleteAll among the unsaved changes (applied first)
//   set N                           then N lines of the save dump's form (SaveDump.h): key, kind, value
//   delete M                        then M lines "key<TAB>int<TAB>0" naming deleted keys
//   checksum <16 hex digits>        FNV-1a 64 of every byte before this line
//
// Arm installs the handlers (once per process; a signal handler can reach only process-wide data, so the
// armed runs' copies are listed in a fixed process-wide table of kMaxRuns slots) and registers the run's
// copy; Disarm takes it out (the runtime does at its end). Refresh and Arm are for the run's thread; the
// handler reads only the published copy. A copy being renewed while another thread crashes can be torn: its
// checksum then fails and the next start moves it aside. The handler runs on the crashing thread's own stack
// (no alternate stack): a stack overflow is not covered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefValue.h"

namespace engine {

class PrefStore;

class CrashCopy {
public:
  static constexpr int kMaxRuns = 8; // runs of one process that can be armed at once
  // Far above any real copy: the game's whole store is a few kilobytes.
  static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

  enum class Recovery { None, Applied, MovedAside };

  struct Changes {
    std::uint64_t base = 0;
    bool clear = false;
    std::vector<PrefEntry> sets;
    std::vector<std::string> deletes;
  };

  [[nodiscard]] static std::string SidePath(const std::string& storePath) { return storePath + ".crash"; }
  [[nodiscard]] static std::string TemporaryPath(const std::string& storePath) { return SidePath(storePath) + ".tmp"; }

  // The side file's text for the store's unsaved changes; empty when there are none.
  [[nodiscard]] static std::string Serialize(const PrefStore& store);
  // The same into out (cleared first), reusing its storage.
  static void SerializeInto(const PrefStore& store, std::string& out);
  // Reads a side file's text; nothing, and `error` says why, when it is not a whole valid copy.
  [[nodiscard]] static std::optional<Changes> Parse(std::string_view text, std::string* error);
  // At start (above). Remembered for the run: LastRecovery.
  static Recovery Recover(PrefStore& store);
  [[nodiscard]] static Recovery LastRecovery();

  // Per run (above). Arm does nothing for a store without a file.
  static void Arm(const PrefStore& store);
  static void Refresh(const PrefStore& store);
  static void Disarm();
  [[nodiscard]] static bool Armed();
};

} // namespace engine
