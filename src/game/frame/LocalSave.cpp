#include "game/frame/LocalSave.h"

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "game/frame/NumberText.h"

namespace game {

bool LocalSave::GetBool(std::string_view key, bool defaultValue) {
  if (!Store().HasKey(key)) {
    return defaultValue;
  }
  return Store().GetInt(key, 0) == 1;
}

double LocalSave::GetDouble(std::string_view key, std::string_view defaultText) {
  return ParseStoredAmount(GetString(key, defaultText));
}

void LocalSave::SetDouble(std::string_view key, double value) {
  // Gold is written on every payout: one buffer for its text keeps those writes free of allocations.
  thread_local std::string text = [] { // one per thread: two runs may pay at once
    std::string reserved;
    reserved.reserve(32);
    return reserved;
  }();
  DoubleToText(value, text);
  SetString(key, text);
}

bool LocalSave::SaveAll() {
  engine::Analytics::Flush(); // the events reach their file with the progress they describe
  if (Store().Save()) {
    engine::Log::Debug("LocalSave.SaveAll: progress saved");
    return true;
  }
  engine::Log::Error("LocalSave.SaveAll: the preference store could not be written; the changes stay in memory");
  return false;
}

} // namespace game
