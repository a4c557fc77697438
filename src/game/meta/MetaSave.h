// MetaSave: how the shop, sign-in, task and player managers read their stored values.
//
// A thin layer over LocalSave with the same defaults and encodings (a boolean is true only when the stored
// integer is exactly 1). What it adds: a key that is present but holds a value that does not read as the kind
// asked for (a text "many" where an integer belongs, say, after a hand-edited save) reads as the default and
// logs an error naming the key, the kind expected and the default used, so a broken save is visible in the
// log rather than silently reset. A value of another kind that does read (a text "12") is read, as LocalSave
// reads it. GetIntInRange adds LocalSave's range rule (a value outside is brought to the nearer end, warned
// and written back); GetCount is that rule for the counters that only grow from 0 (task values, best score,
// days signed in). Writes go straight to LocalSave. No state; the run's thread only.
#pragma once

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class MetaSave {
public:
  [[nodiscard]] static int GetInt(std::string_view key, int defaultValue);
  [[nodiscard]] static int GetIntInRange(std::string_view reader, std::string_view key, int defaultValue, int low,
                                         int high);
  [[nodiscard]] static int GetCount(std::string_view reader, std::string_view key) {
    return GetIntInRange(reader, key, 0, 0, INT_MAX);
  }
  [[nodiscard]] static bool GetBool(std::string_view key, bool defaultValue);
  // The stored text; empty when the key is absent or (logged) holds no text.
  [[nodiscard]] static std::optional<std::string> GetText(std::string_view key);
};

} // namespace game
