// SaveTool: the player's export and import of progress (`--dump-save`, `--load-save`), also the way
// tests and tools set up a state. Both work on the store file directly, without starting the game.
#pragma once

#include <cstddef>
#include <string>

namespace millstone {

// Far above any real dump: the game's whole store is a few kilobytes.
inline constexpr std::size_t kMaxDumpBytes = std::size_t{256} << 20;

// Prints every entry of the store at savePath to stdout; returns the exit code. It only reads (one consistent
// snapshot, beside a running game too) and moves or creates nothing: no store at all, a store it cannot
// read, or a damaged one, is one error line and status 2; output that cannot be written is status 1.
int DumpSave(const std::string& savePath);
// Replaces the whole store with the entries of dumpFile in one atomic step. The dump is read as a side file
// (engine/core/SideFile.h, at most kMaxDumpBytes); one that cannot be read, or a bad line (reported with its
// number), is status 2 and nothing is written. A store a running game holds is refused (status 2); a store
// that cannot be written is status 1. Returns the exit code.
int LoadSave(const std::string& savePath, const std::string& dumpFile);

} // namespace millstone
