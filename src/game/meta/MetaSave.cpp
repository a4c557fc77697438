#include "game/meta/MetaSave.h"

#include "engine/core/Log.h"
#include "game/frame/LocalSave.h"

namespace game {

namespace {

// A value of another kind that the store can read as the wanted one (a text "12" for an integer) is read so,
// with the store's own warning; only one that cannot be read is this class's error.
bool HoldsInt(std::string_view key) { return LocalSave::Reads(key, engine::PrefKind::Int); }

bool HoldsText(std::string_view key) { return LocalSave::Reads(key, engine::PrefKind::Text); }

void ReportWrongKind(std::string_view key, std::string_view expected, std::string_view fallback) {
  engine::Log::Error("Stored value \"" + std::string(key) + "\" is not " + std::string(expected) + "; it reads as " +
                     std::string(fallback) + ". Set it again or delete the key to clear this error.");
}

} // namespace

int MetaSave::GetInt(std::string_view key, int defaultValue) {
  if (LocalSave::HasKey(key) && !HoldsInt(key)) {
    ReportWrongKind(key, "an integer", std::to_string(defaultValue));
    return defaultValue;
  }
  return LocalSave::GetInt(key, defaultValue);
}

int MetaSave::GetIntInRange(std::string_view reader, std::string_view key, int defaultValue, int low, int high) {
  if (LocalSave::HasKey(key) && !HoldsInt(key)) {
    ReportWrongKind(key, "an integer", std::to_string(defaultValue));
    return defaultValue;
  }
  return LocalSave::GetIntInRange(reader, key, defaultValue, {low, high});
}

bool MetaSave::GetBool(std::string_view key, bool defaultValue) {
  if (LocalSave::HasKey(key) && !HoldsInt(key)) {
    ReportWrongKind(key, "a boolean (an integer, 1 for true)", defaultValue ? "true" : "false");
    return defaultValue;
  }
  return LocalSave::GetBool(key, defaultValue);
}

std::optional<std::string> MetaSave::GetText(std::string_view key) {
  if (!LocalSave::HasKey(key)) {
    return std::nullopt;
  }
  if (!HoldsText(key)) {
    ReportWrongKind(key, "a text", "absent");
    return std::nullopt;
  }
  return LocalSave::GetString(key, "");
}

} // namespace game
