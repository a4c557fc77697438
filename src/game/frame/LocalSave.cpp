/*
 * Adds the rules for ranges, dates, booleans and amounts on top of the preference store's plain
 * getters and setters. The setters only hand values to the store; SaveAll is what asks it to write
 * them to disk. A number or date out of bounds is brought to the nearer end and logged rather than
 * refused, and the reading methods that warn take the reader's name so the log shows who met the
 * value.
 */
#include "game/frame/LocalSave.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "game/frame/DateText.h"
#include "game/frame/NumberText.h"

namespace game {

namespace {

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

} // namespace

int LocalSave::GetIntInRange(std::string_view reader, std::string_view key, int defaultValue, IntRange range) {
  if (!HasKey(key)) {
    return defaultValue;
  }
  const int stored = GetInt(key, defaultValue);
  // std::clamp needs low <= high; otherwise its behaviour is undefined. With a range of 1 to 5, a
  // stored 9 becomes 5, is logged and is overwritten by the 5, so the next read has nothing to
  // correct.
  const int used = std::clamp(stored, range.low, range.high);
  if (used != stored) {
    engine::Log::Warning(std::string(reader) + ": the stored " + Quoted(key) + " is " + std::to_string(stored) +
                         ", outside " + std::to_string(range.low) + " ... " + std::to_string(range.high) + "; " +
                         std::to_string(used) + " is used and stored in its place");
    SetInt(key, used);
  }
  return used;
}

void LocalSave::SetDate(std::string_view key, std::chrono::local_seconds time) {
  const std::chrono::local_seconds kept = ClampDateTime(time);
  if (kept != time) {
    engine::Log::Warning("LocalSave.SetDate: the date for " + Quoted(key) + " (" +
                         std::to_string(time.time_since_epoch().count()) +
                         " s from 1970) is outside the years 1 to 9999 a stored date can hold; \"" +
                         FormatGeneralDateTime(kept) + "\" is stored in its place");
  }
  SetString(key, FormatGeneralDateTime(kept));
}

std::optional<std::chrono::local_seconds> LocalSave::GetDate(std::string_view reader, std::string_view key) {
  if (!HasKey(key)) {
    return std::nullopt;
  }
  const std::string text = GetString(key, "");
  const auto date = ParseDateTime(text);
  // Nothing is written back here, so an unreadable text stays under its key and warns again on
  // each read until it is replaced.
  if (!date) {
    engine::Log::Warning(std::string(reader) + ": the stored " + Quoted(key) + " is \"" + engine::Log::Excerpt(text) +
                         "\", which is not a date; it is read as absent");
  }
  return date;
}

bool LocalSave::GetBool(std::string_view key, bool defaultValue) {
  if (!Store().HasKey(key)) {
    return defaultValue;
  }
  // The key is present by now, so defaultValue no longer counts: a stored 2 reads as false even
  // when the default is true.
  return Store().GetInt(key, 0) == 1;
}

double LocalSave::GetDouble(std::string_view key, std::string_view defaultText) {
  // The default takes the same path as a stored text, so an absent key with "180" is parsed to
  // 180.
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
