// Any bytes as a store file (the seeds are real stores, so most inputs are stores with damage somewhere):
// the opener and the dump's read must log and go on, never crash. Whatever the game's open accepts, a
// read-only look at the same file accepts with the same entries, and a save over it succeeds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "engine/prefs/PrefDatabase.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveDump.h"

namespace {

namespace fs = std::filesystem;

// One folder per fuzzing process, emptied before every input.
const fs::path& Folder() {
  static const fs::path folder = fs::temp_directory_path() / ("millstone-fuzz-store-" + std::to_string(getpid()));
  return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int started = [] {
    engine::PrefDatabase::SetRetryPauses(false); // damaged inputs are the rule here: no waits between tries
    return StartFuzzRun();
  }();
  (void)started;
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
  fs::create_directories(Folder());
  const std::string path = (Folder() / "prefs.db").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const engine::PrefDatabase::Opened snapshot = engine::PrefDatabase::ReadSnapshot(path);
  FUZZ_CHECK(snapshot.database == nullptr);
  FUZZ_CHECK(snapshot.status == engine::PrefDatabase::Status::ReadOnly || !snapshot.problem.empty());
  {
    auto store = engine::PrefStore::OpenFile(path);
    FUZZ_CHECK(store->OpenStatus() == engine::PrefStore::Status::Ready);
    if (snapshot.status == engine::PrefDatabase::Status::ReadOnly) {
      // A file the dump reads is played as it is.
      FUZZ_CHECK(engine::FormatDump(store->Entries()) == engine::FormatDump(snapshot.entries));
    } else {
      FUZZ_CHECK(store->Entries().empty()); // a damaged file was moved aside; no backups here
    }
    store->SetInt("fuzz", 1);
    FUZZ_CHECK(store->Save());
  }
  FUZZ_CHECK(engine::PrefStore::OpenFile(path)->GetInt("fuzz") == 1);
  return 0;
}
