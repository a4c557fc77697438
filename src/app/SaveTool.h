// SaveTool: the player's export and import of progress (`--dump-save`, `--load-save`), also the way
// tests and tools set up a state. Both work on the store file directly, without starting the game.
#pragma once

#include <string>

namespace millstone {

// Prints every entry of the store at savePath to stdout; returns the exit code. It only reads (one consistent
// snapshot, beside a running game too) and moves or creates nothing: a store it cannot read, or a damaged
// one, is one error line and status 2; no store at all is status 1.
int DumpSave(const std::string& savePath);
// Replaces the whole store with the entries of dumpFile in one atomic step; a bad line is reported with
// its number and nothing is written. A store a running game holds is refused (status 2). Returns the exit code.
int LoadSave(const std::string& savePath, const std::string& dumpFile);

} // namespace millstone
