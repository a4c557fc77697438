/*
 * Starts the game in a forked child with its output sent to a file or a pipe, and turns what it
 * leaves behind into values a test can compare. StartMillstone returns at once with a pid; a
 * caller may hold on that run with WaitForLog, then collects it once with WaitForExit. The store
 * helpers go through the game's own command line and pass text in temporary files beside the save.
 */
#include "support/GameProcess.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string MillstoneBinary() { return std::string(MILLSTONE_BINARY_DIR) + "/src/app/millstone"; }

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

namespace {

// In the child after fork(): makes `out` its stdout and stderr, then runs millstone with SIGPIPE at its
// default, as a shell starts it (an ignored signal would stay ignored across exec).
[[noreturn]] void ExecMillstone(const std::string& binary, const std::vector<std::string>& arguments, int out) {
  signal(SIGPIPE, SIG_DFL);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    close(out);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
  // the test process, and the caller sees 127 as the exit status.
  _exit(127);
}

} // namespace

int StartMillstone(const std::vector<std::string>& arguments, const std::string& outputPath,
                   const std::string& binary) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Opened in the child, so the parent has no descriptor to close; if opening fails, the child
    // keeps the test's own output.
    ExecMillstone(binary, arguments, open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  }
  return pid;
}

int RunMillstoneIntoClosedPipe(const std::vector<std::string>& arguments) {
  const std::string binary = MillstoneBinary();
  int ends[2] = {-1, -1};
  if (pipe(ends) != 0) {
    return -1;
  }
  // Closing before fork also keeps the child from inheriting a read end, which would leave the
  // pipe with a reader.
  close(ends[0]); // the reader is gone before the game writes its first line
  const pid_t pid = fork();
  if (pid == 0) {
    ExecMillstone(binary, arguments, ends[1]);
  }
  close(ends[1]);
  return WaitForExit(pid);
}

bool WaitForLog(int pid, const std::string& path, std::string_view text) {
  // Both are watched before the first read, so a line written (or an exit) between a read and the wait
  // still wakes it.
  const int changes = inotify_init1(IN_CLOEXEC);
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // The folder is watched, not the file, because the game may not have created its log yet.
  inotify_add_watch(changes, folder.empty() ? "." : folder.c_str(), IN_MODIFY | IN_CREATE);
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); // readable once the game has ended
  bool found = false;
  for (;;) {
    found = ReadFile(path).find(text) != std::string::npos;
    pollfd waits[2] = {{changes, POLLIN, 0}, {ended, POLLIN, 0}};
    if (found || changes < 0 || ended < 0 || poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) {
      break;
    }
    char events[4096];
    // Unread events would make the next poll return at once and turn the wait into a busy loop.
    [[maybe_unused]] const ssize_t drained = read(changes, events, sizeof events);
  }
  found = found || ReadFile(path).find(text) != std::string::npos; // what it wrote before it ended
  close(changes);
  close(ended);
  return found;
}

int WaitForExit(int pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

ProcessResult RunMillstone(const std::vector<std::string>& arguments, const std::string& binary) {
  const std::string outputPath =
      (std::filesystem::temp_directory_path() / ("millstone-out-" + std::to_string(getpid()) + ".txt")).string();
  ProcessResult result;
  result.exitCode = WaitForExit(StartMillstone(arguments, outputPath, binary));
  result.output = ReadFile(outputPath);
  std::filesystem::remove(outputPath);
  return result;
}

ProcessResult RunMillstoneDrawing(const std::vector<std::string>& arguments) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string before = asan != nullptr ? asan : "";
  // The child inherits this environment. An existing "a=1" becomes "a=1:detect_leaks=0"; the old
  // value was copied first because setenv may invalidate the pointer from getenv.
  setenv("ASAN_OPTIONS", (before + (before.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  ProcessResult result = RunMillstone(arguments);
  if (asan != nullptr) {
    setenv("ASAN_OPTIONS", before.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  return result;
}

std::map<std::string, StoredValue> DumpStore(const std::string& savePath) {
  const std::string outputPath = savePath + ".dump";
  const int pid = StartMillstone({"--dump-save", savePath}, outputPath);
  WaitForExit(pid);
  std::map<std::string, StoredValue> entries;
  std::istringstream lines(ReadFile(outputPath));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) {
      continue; // a log line
    }
    // For "coins<tab>int<tab>5" the tabs are at 5 and 9, giving key "coins", kind "int" and value
    // "5". Further tabs stay in the value, and a repeated key keeps its last line.
    entries[line.substr(0, tab1)] = {line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)};
  }
  std::filesystem::remove(outputPath);
  return entries;
}

int LoadStore(const std::string& savePath, const std::string& dumpText) {
  const std::string dumpPath = savePath + ".load";
  // The unnamed stream closes at the end of this statement, so the text is on file before the game
  // starts.
  std::ofstream(dumpPath, std::ios::binary) << dumpText;
  const ProcessResult result = RunMillstone({"--load-save", savePath, dumpPath});
  std::filesystem::remove(dumpPath);
  return result.exitCode;
}

TempDir::TempDir() {
  // mkdtemp overwrites the X characters in place, so the pattern must be a mutable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "millstone-test-XXXXXX").string();
  m_path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string("/tmp");
}

TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::remove_all(m_path, error);
}

std::string TempDir::Path(const std::string& name) const { return m_path + "/" + name; }

} // namespace testsupport
