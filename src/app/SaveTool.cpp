#include "app/SaveTool.h"

#include <filesystem>
#include <iostream>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/SideFile.h"
#include "engine/prefs/PrefDatabase.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveDump.h"

namespace millstone {

int DumpSave(const std::string& savePath) {
  std::error_code error;
  if (!std::filesystem::exists(savePath, error)) {
    engine::Log::Error("No preference store at " + savePath + "; nothing to dump");
    return 2;
  }
  // Reads only: a store that cannot be read, or is damaged, is reported and left exactly as it is.
  const engine::PrefDatabase::Opened snapshot = engine::PrefDatabase::ReadSnapshot(savePath);
  if (snapshot.status != engine::PrefDatabase::Status::ReadOnly) {
    engine::Log::Error("Cannot read the preference store " + savePath + ": it " + snapshot.problem +
                       "; nothing was changed");
    return 2;
  }
  std::cout << engine::FormatDump(snapshot.entries);
  return std::cout.good() ? 0 : 1;
}

int LoadSave(const std::string& savePath, const std::string& dumpFile) {
  const engine::EngineContext run; // the tool's own run: the store it writes is one of the run's
  const engine::SideFile::Result read = engine::SideFile::Read(dumpFile, kMaxDumpBytes);
  if (!read.Ok()) {
    engine::Log::Error("Cannot read the dump " + dumpFile + ": it " + read.reason + "; nothing was written");
    return 2;
  }
  const engine::DumpParseResult parsed = engine::ParseDump(read.text);
  if (!parsed.Ok()) {
    engine::Log::Error(dumpFile + ":" + std::to_string(parsed.error->line) + ": " + parsed.error->message +
                       "; nothing was written");
    return 2;
  }
  // A running game would write its own progress over what is loaded: it must be quit first.
  const auto store = engine::PrefStore::OpenFile(savePath, engine::PrefStore::Lock::Exclusive);
  if (!store->Usable()) {
    return 2;
  }
  if (!store->ReplaceAll(parsed.entries)) {
    return 1;
  }
  engine::Log::Info("Loaded " + std::to_string(parsed.entries.size()) + " entries into " + savePath);
  return 0;
}

} // namespace millstone
