// Log: the runtime's one log, with levels and pluggable sinks.
//
// Every module writes through Log::Write (or the Debug/Info/Warning/Error helpers). Sinks receive each
// line with its level; the stderr sink is installed by default, the host adds a file sink for --log, and
// tests put a LogCapture on the stack to read what was logged. Sinks are owned by whoever added them and
// must be removed before they die (LogCapture and the sink guards do this themselves). The log is the one
// thing every run in the process shares: lines from runs on several threads are written one at a time, and
// every sink receives every run's lines.
//
// The log has one switch (SetEnabled, on at start): while it is off every line of every level is dropped,
// for the whole process, as a phone's engine log does when it is switched off.
//
// A value from outside (a stored value, a table cell, a line of an imported file) goes into a line through
// Log::Excerpt, so one hostile value cannot flood the log: it is quoted whole up to ExcerptLimit bytes, a
// longer one is cut there and marked with its size ("aaaa… (10485760 bytes)").
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

std::string_view LogLevelName(LogLevel level);

class LogSink {
public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view message) = 0;
};

class Log {
public:
  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  // The value as a log line may quote it: unchanged up to ExcerptLimit bytes; a longer one is its first
  // ExcerptLimit bytes (fewer when that would split a UTF-8 character), then "… (<size> bytes)".
  static constexpr std::size_t ExcerptLimit = 200;
  [[nodiscard]] static std::string Excerpt(std::string_view value);

  // Off: every line is dropped before it reaches any sink (see above).
  static void SetEnabled(bool enabled);
  [[nodiscard]] static bool IsEnabled();

  // Lines below this level are dropped before they reach any sink.
  static void SetMinLevel(LogLevel level);
  static LogLevel MinLevel();

  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  // The stderr sink is on by default; tests and tools may silence it.
  static void SetStderrEnabled(bool enabled);
};

// Writes "[level] message" lines to stderr.
class StderrSink final : public LogSink {
public:
  void Write(LogLevel level, std::string_view message) override;
};

// Appends lines to a file, flushed after each line so a crash loses nothing already logged.
// Registers itself with Log for its lifetime.
class FileLogSink final : public LogSink {
public:
  explicit FileLogSink(const std::string& path);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  [[nodiscard]] bool IsOpen() const { return m_file != nullptr; }
  void Write(LogLevel level, std::string_view message) override;

private:
  std::FILE* m_file = nullptr;
};

// Records every line while it lives; the tests' way to assert that an error text was logged.
class LogCapture final : public LogSink {
public:
  struct Line {
    LogLevel level;
    std::string message;
  };

  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(LogLevel level, std::string_view message) override;
  [[nodiscard]] const std::vector<Line>& Lines() const { return m_lines; }
  // True when some line contains the text (at any level, or at the given one).
  [[nodiscard]] bool Contains(std::string_view text) const;
  [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
  [[nodiscard]] int Count(std::string_view text) const;
  void Clear() { m_lines.clear(); }

private:
  std::vector<Line> m_lines;
};

} // namespace engine
