/*
 * Passes each log line, under one process-wide lock, to stderr and then to the registered sinks in
 * the order they were added. The switch and the minimum level are checked once, before any sink is
 * called. File sinks and captures register themselves on construction and unregister on
 * destruction, so the list holds bare pointers that it never deletes.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

// The one state every run shares: runs on two threads write through the same sinks, one line at a time.
struct LogState {
  std::recursive_mutex mutex; // recursive: a sink that fails may log why
  std::vector<LogSink*> sinks;
  StderrSink stderrSink;
  bool stderrEnabled = true;
  bool enabled = true;
  LogLevel minLevel = LogLevel::Debug;
};

// Built on the first call, which C++ makes thread-safe, so logging also works from the
// constructors of other static objects.
LogState& State() {
  static LogState state;
  return state;
}

} // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
  case LogLevel::Debug: return "debug";
  case LogLevel::Info: return "info";
  case LogLevel::Warning: return "warning";
  case LogLevel::Error: return "error";
  }
  return "?";
}

std::string Log::Excerpt(std::string_view value) {
  if (value.size() <= ExcerptLimit) {
    return std::string(value);
  }
  std::size_t cut = ExcerptLimit;
  // Reading value[cut] is in range because the value is longer than the limit. For a three-byte
  // character at bytes 199 to 201, value[200] is a continuation byte, so cut drops to 199, its
  // lead byte, and the character is left out whole.
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0U) == 0x80U) {
    --cut; // value[cut] continues a character: cut before that character starts
  }
  return std::string(value.substr(0, cut)) + "… (" + std::to_string(value.size()) + " bytes)";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  if (!state.enabled || level < state.minLevel) {
    return;
  }
  if (state.stderrEnabled) {
    state.stderrSink.Write(level, message);
  }
  // A sink's Write must not add or remove sinks: the recursive lock would let it, and the vector
  // would change under this loop.
  for (LogSink* sink : state.sinks) {
    sink->Write(level, message);
  }
}

void Log::SetEnabled(bool enabled) {
  const std::lock_guard lock(State().mutex);
  State().enabled = enabled;
}
bool Log::IsEnabled() {
  const std::lock_guard lock(State().mutex);
  return State().enabled;
}

void Log::SetMinLevel(LogLevel level) {
  const std::lock_guard lock(State().mutex);
  State().minLevel = level;
}
LogLevel Log::MinLevel() {
  const std::lock_guard lock(State().mutex);
  return State().minLevel;
}

void Log::AddSink(LogSink* sink) {
  const std::lock_guard lock(State().mutex);
  State().sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
  const std::lock_guard lock(State().mutex);
  auto& sinks = State().sinks;
  // Drops every entry for this sink; one that was never added changes nothing.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetStderrEnabled(bool enabled) {
  const std::lock_guard lock(State().mutex);
  State().stderrEnabled = enabled;
}

void StderrSink::Write(LogLevel level, std::string_view message) {
  // A string_view need not end in a null, so the precision passes its length, which printf takes
  // as an int.
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()), LogLevelName(level).data(),
               static_cast<int>(message.size()), message.data());
}

FileLogSink::FileLogSink(const std::string& path) : m_file(std::fopen(path.c_str(), "a")) {
  if (m_file == nullptr) {
    Log::Error("Cannot open the log file " + path + "; logging to stderr only");
    return;
  }
  // Registered only once the file is open, so the log never calls Write with a null file.
  Log::AddSink(this);
}

FileLogSink::~FileLogSink() {
  if (m_file != nullptr) {
    // Unregister before closing: RemoveSink waits for the lock, so no other thread's line is still
    // being written to the file.
    Log::RemoveSink(this);
    std::fclose(m_file);
  }
}

void FileLogSink::Write(LogLevel level, std::string_view message) {
  std::fprintf(m_file, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()), LogLevelName(level).data(),
               static_cast<int>(message.size()), message.data());
  std::fflush(m_file);
}

LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(LogLevel level, std::string_view message) { m_lines.push_back({level, std::string(message)}); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(m_lines.begin(), m_lines.end(), [&](const Line& line) {
    return line.level == level && line.message.find(text) != std::string::npos;
  });
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(
      m_lines.begin(), m_lines.end(), [&](const Line& line) { return line.message.find(text) != std::string::npos; }));
}

} // namespace engine
