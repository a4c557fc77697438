// VornLog: the SDK bundle's levelled logger. Every line is " SDKBundle/" + tag + ": " + message (Format);
// Log writes it as a normal line while the level is DEBUG, LogW as a warning from WARNING up, LogE as an
// error at every level. Initialize stores the level and switches the engine's log on; EnableLogs and
// DisableLogs switch the engine's log (engine::Log::SetEnabled: off, no line of the process reaches the log)
// and IsLogsEnabled reads it. The level belongs to the run (RunLocal). The run's thread only.
#pragma once

#include <string>
#include <string_view>

namespace game {

enum class VornLogLevel { ERROR = 0, WARNING = 1, DEBUG = 2 };

class VornLog {
public:
  static constexpr const char* TAG = "SDKBundle";

  static void Initialize(VornLogLevel level);
  static void Log(std::string_view tag, std::string_view message);
  static void LogW(std::string_view tag, std::string_view message);
  static void LogE(std::string_view tag, std::string_view message);
  [[nodiscard]] static std::string Format(std::string_view tag, std::string_view message);
  static void EnableLogs();
  static void DisableLogs();
  [[nodiscard]] static bool IsLogsEnabled();
};

} // namespace game
