/*
 * Puts the tag before each message and passes it to the engine's log through two gates: the run's
 * level, tested here, and the engine's own switch.
 */
#include "game/sdkbundle/VornLog.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace game {

namespace {

// Until Initialize runs the level is DEBUG, so nothing is filtered here.
engine::RunLocal<VornLogLevel> s_level{VornLogLevel::DEBUG};

} // namespace

void VornLog::Initialize(VornLogLevel level) {
  *s_level = level;
  // This also undoes an earlier DisableLogs.
  engine::Log::SetEnabled(true);
}

std::string VornLog::Format(std::string_view tag, std::string_view message) {
  return " SDKBundle/" + std::string(tag) + ": " + std::string(message);
}

void VornLog::Log(std::string_view tag, std::string_view message) {
  // A higher level lets more through: at WARNING (1) this test fails, 1 >= 2, while LogW's passes.
  if (*s_level >= VornLogLevel::DEBUG) {
    engine::Log::Info(Format(tag, message));
  }
}

void VornLog::LogW(std::string_view tag, std::string_view message) {
  if (*s_level >= VornLogLevel::WARNING) {
    engine::Log::Warning(Format(tag, message));
  }
}

void VornLog::LogE(std::string_view tag, std::string_view message) { engine::Log::Error(Format(tag, message)); }

void VornLog::EnableLogs() { engine::Log::SetEnabled(true); }
void VornLog::DisableLogs() { engine::Log::SetEnabled(false); }
bool VornLog::IsLogsEnabled() { return engine::Log::IsEnabled(); }

} // namespace game
