/*
 * Filters the SDK bundle's messages by a per-run level and switch before handing them to the
 * engine's log. A writer formats its text only after its checks pass.
 */
#include "game/sdkbundle/VornLog.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace game {

namespace {

struct LogSettings {
  // Until Initialize runs, the most talkative level is in force, so early messages are not lost.
  VornLogLevel level = VornLogLevel::DEBUG;
  bool enabled = true;
};
engine::RunLocal<LogSettings> s_settings;

} // namespace

void VornLog::Initialize(VornLogLevel level) {
  s_settings->level = level;
  s_settings->enabled = true;
}

std::string VornLog::Format(std::string_view tag, std::string_view message) {
  return " SDKBundle/" + std::string(tag) + ": " + std::string(message);
}

void VornLog::Log(std::string_view tag, std::string_view message) {
  // With the level at WARNING (1) this test fails, as 1 >= 2 is false, while LogW still writes.
  if (s_settings->enabled && s_settings->level >= VornLogLevel::DEBUG) {
    engine::Log::Info(Format(tag, message));
  }
}

void VornLog::LogW(std::string_view tag, std::string_view message) {
  if (s_settings->enabled && s_settings->level >= VornLogLevel::WARNING) {
    engine::Log::Warning(Format(tag, message));
  }
}

void VornLog::LogE(std::string_view tag, std::string_view message) {
  if (s_settings->enabled) {
    engine::Log::Error(Format(tag, message));
  }
}

void VornLog::EnableLogs() { s_settings->enabled = true; }
void VornLog::DisableLogs() { s_settings->enabled = false; }
bool VornLog::IsLogsEnabled() { return s_settings->enabled; }

} // namespace game
