#include "app/SaveTool.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveDump.h"

namespace millstone {

int DumpSave(const std::string& savePath) {
  std::error_code error;
  if (!std::filesystem::exists(savePath, error)) {
    engine::Log::Error("No preference store at " + savePath);
    return 1;
  }
  const auto store = engine::PrefStore::OpenFile(savePath);
  const std::vector<engine::PrefEntry> entries = store->Entries();
  std::cout << engine::FormatDump(entries);
  return std::cout.good() ? 0 : 1;
}

int LoadSave(const std::string& savePath, const std::string& dumpFile) {
  std::ifstream file(dumpFile, std::ios::binary);
  if (!file) {
    engine::Log::Error("Cannot read " + dumpFile);
    return 1;
  }
  std::ostringstream text;
  text << file.rdbuf();
  const engine::DumpParseResult parsed = engine::ParseDump(text.str());
  if (!parsed.Ok()) {
    engine::Log::Error(dumpFile + ":" + std::to_string(parsed.error->line) + ": " + parsed.error->message +
                       "; nothing was written");
    return 1;
  }
  const auto store = engine::PrefStore::OpenFile(savePath);
  if (!store->ReplaceAll(parsed.entries)) {
    return 1;
  }
  engine::Log::Info("Loaded " + std::to_string(parsed.entries.size()) + " entries into " + savePath);
  return 0;
}

} // namespace millstone
