// LocalSave: the game's only door to its stored progress, over the engine's preference store.
//
// Every model writes its key the moment its value changes; values reach the disk when the store is saved:
// on focus loss and quit (Launch), when a crash is reported, on an explicit SaveAll, and — so a crash, a
// hard kill or a power cut costs at most the last moment — within 1 s of real time after a change (the
// runtime's debounced autosave, --autosave). A save that fails keeps the changes in memory and is tried
// again (engine::PrefStore).
//
// Encodings: booleans are integers (true only when exactly 1); amounts (gold, diamonds) are text in the
// "en-US" general format (DoubleToText, read back with ParseStoredAmount: unparsable text is 0); lists
// and dictionaries are the JSON of their Serialization wrapper. Keys given as an enumeration value are
// the value's name (TableEnumName). A value stored with another kind is read as what it can be read as, with
// one warning per key (engine::PrefStore's getters). No state of its own; the run's thread only.
//
// Stored values in range: a model reads a key with a rule for its values (a level up to its table's last, a
// count, a step) through GetIntInRange, once, where it loads. A present value outside the range is brought to
// the nearer end, logged once as a warning that names the reader, the key, the value, the range and the value
// used, and written back, so the next save keeps the value the game plays with and the next start is quiet.
// An absent key still gives the reader's default, whatever it is. Dates go through SetDate and GetDate, so
// the store never holds a date that a later start could not read.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "game/frame/Serialization.h"
#include "game/frame/TableEnum.h"

namespace game {

class LocalSave {
public:
  static int GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  template <TableEnumType E> static int GetInt(E key, int defaultValue) {
    return GetInt(TableEnumName(key), defaultValue);
  }
  template <TableEnumType E> static void SetInt(E key, int value) { SetInt(TableEnumName(key), value); }

  // Closed range of a stored integer: low <= high.
  struct IntRange {
    int low;
    int high;
  };
  // The stored integer brought into `range` (warned and written back when it was outside); `defaultValue`,
  // unchecked, when the key is absent. `reader` opens the warning ("TutorialMgr.Init").
  static int GetIntInRange(std::string_view reader, std::string_view key, int defaultValue, IntRange range);

  static float GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }

  static std::string GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
  }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }

  static bool GetBool(std::string_view key, bool defaultValue);
  static void SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

  // An amount stored as text; defaultText is used when the key is absent ("180" for gold).
  static double GetDouble(std::string_view key, std::string_view defaultText);
  static void SetDouble(std::string_view key, double value);

  // A date in FormatGeneralDateTime's text. One outside the years 1 to 9999 (a clock gone wild) is stored as
  // the nearer end of that span, with a warning naming the key.
  static void SetDate(std::string_view key, std::chrono::local_seconds time);
  // The stored date; none when the key is absent or (with a warning naming reader, key and text) unreadable.
  static std::optional<std::chrono::local_seconds> GetDate(std::string_view reader, std::string_view key);

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  // Whether the getter of `kind` reads the key's value (engine::PrefStore::Reads); no log line.
  static bool Reads(std::string_view key, engine::PrefKind kind) { return Store().Reads(key, kind); }

  template <engine::JsonElement T> static void SetList(std::string_view key, std::vector<T> list) {
    SetString(key, Serialization<T>(std::move(list)).ToJson());
  }
  // Empty when absent or empty; a malformed text logs the reader's error and gives an empty list.
  template <engine::JsonElement T> static std::vector<T> GetList(std::string_view key) {
    const std::string text = GetString(key, "");
    if (text.empty()) {
      return {};
    }
    auto wrapper = Serialization<T>::FromJson(text);
    return wrapper ? std::move(wrapper->target) : std::vector<T>{};
  }

  // Writes the store to disk; false (logged) when the store refused.
  static bool SaveAll();
  static void DeleteAll() { Store().DeleteAll(); }

private:
  static engine::PrefStore& Store() { return engine::PrefStore::Current(); }
};

} // namespace game
