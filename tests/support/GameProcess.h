// GameProcess: runs the real `millstone` executable from a test, the way a player or a tool would, and
// reads back what it left: its exit code, its log, its store (through --dump-save).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int exitCode = -1;  // the process's exit status; -1 when it did not exit normally
  std::string output; // stdout and stderr together
};

// A whole file as text; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Waits until the file (the log of the started game pid) holds text: the game writes that line when the
// moment the test waits for has come. Wakes when a file in the log's folder is written or the game ends, never
// on the clock; false when the game ended without writing it.
bool WaitForLog(int pid, const std::string& path, std::string_view text);

// The executable of the build tree these tests belong to.
std::string MillstoneBinary();

// Runs millstone (the build's, or the copy at binary) with the arguments; waits for it to end.
ProcessResult RunMillstone(const std::vector<std::string>& arguments, const std::string& binary = MillstoneBinary());

// RunMillstone for a run that draws with a real GL driver (a window, or SDL's off-screen driver). Under
// AddressSanitizer the software driver's own allocations read as leaks once it is unloaded (from an
// "<unknown module>"), so such a run is not checked for leaks; every headless run still is.
ProcessResult RunMillstoneDrawing(const std::vector<std::string>& arguments);

// Runs millstone with its stdout and stderr on a pipe whose reader has already gone (as when the `head` of
// `millstone | head` has ended); waits for it to end and returns its exit status (-1 when a signal ended it).
int RunMillstoneIntoClosedPipe(const std::vector<std::string>& arguments);

// Starts millstone without waiting; returns its pid (output goes to outputPath).
int StartMillstone(const std::vector<std::string>& arguments, const std::string& outputPath,
                   const std::string& binary = MillstoneBinary());
// Waits for a started process; returns its exit status (-1 when killed by a signal).
int WaitForExit(int pid);

struct StoredValue {
  std::string kind;  // int, float, text
  std::string value; // as the dump writes it
  bool operator==(const StoredValue&) const = default;
};
// The store at savePath as `millstone --dump-save` prints it.
std::map<std::string, StoredValue> DumpStore(const std::string& savePath);
// Replaces the store with the dump text through `millstone --load-save`; the exit code.
int LoadStore(const std::string& savePath, const std::string& dumpText);

// A fresh folder under the system temp folder, removed when the object dies.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] std::string Path(const std::string& name) const;

private:
  std::string m_path;
};

} // namespace testsupport
