// Serialization: the wrappers that stored lists and dictionaries go through (LocalSave.SetList / GetList).
//
//   Serialization<T>               one list, `target`          -> {"target":[1,2]}
//   Serialization<TKey, TValue>    a dictionary, `target`, saved as its keys and values in two parallel lists,
//                                  `keys` and `values`         -> {"keys":[1,2],"values":[10,20]}
// Before a dictionary is written (OnBeforeSerialize) both lists are rebuilt from `target` in its order; after
// one is read (OnAfterDeserialize) `target` is rebuilt from the lists pair by pair, as many pairs as the
// shorter list has. A key that comes twice keeps its first value (the later pair is dropped with a warning).
// Element types: int, float, double, bool and std::string. The JSON work is engine::JsonWrapper's; a text that
// does not read gives an empty result and the reason as a Log::Error line.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/serial/JsonWrapper.h"
#include "game/frame/OrderedMap.h"

namespace game {

template <class... Ts> class Serialization;

template <engine::JsonElement T> class Serialization<T> {
public:
  Serialization() = default;
  explicit Serialization(std::vector<T> _target) : target(std::move(_target)) {}

  [[nodiscard]] const std::vector<T>& ToList() const { return target; }

  [[nodiscard]] std::string ToJson() const { return engine::JsonWrapper::WriteList<T>(target); }
  // Empty (after the error line) when the text is not a stored list of T.
  [[nodiscard]] static std::optional<Serialization> FromJson(std::string_view json) {
    auto result = engine::JsonWrapper::ReadList<T>(json);
    if (!result.Ok()) {
      engine::Log::Error(result.Error());
      return std::nullopt;
    }
    return Serialization(std::move(result).Value());
  }

  std::vector<T> target;
};

template <engine::JsonElement TKey, engine::JsonElement TValue> class Serialization<TKey, TValue> {
public:
  using Dictionary = OrderedMap<TKey, TValue>;

  Serialization() = default;
  explicit Serialization(Dictionary _target) : target(std::move(_target)) {}

  [[nodiscard]] const Dictionary& ToDictionary() const { return target; }

  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (const auto& [key, value] : target) {
      keys.push_back(key);
      values.push_back(value);
    }
  }

  void OnAfterDeserialize() {
    const std::size_t count = std::min(keys.size(), values.size());
    target.Clear();
    for (std::size_t i = 0; i < count; ++i) {
      if (!target.TryAdd(keys[i], values[i])) {
        engine::Log::Warning("Stored dictionary holds key number " + std::to_string(i) +
                             " twice; its later value is dropped");
      }
    }
  }

  [[nodiscard]] std::string ToJson() {
    OnBeforeSerialize();
    return engine::JsonWrapper::WriteDictionary<TKey, TValue>(keys, values);
  }
  // Empty (after the error line) when the text is not a stored dictionary of TKey to TValue.
  [[nodiscard]] static std::optional<Serialization> FromJson(std::string_view json) {
    auto result = engine::JsonWrapper::ReadDictionary<TKey, TValue>(json);
    if (!result.Ok()) {
      engine::Log::Error(result.Error());
      return std::nullopt;
    }
    Serialization wrapper;
    auto lists = std::move(result).Value();
    wrapper.keys = std::move(lists.keys);
    wrapper.values = std::move(lists.values);
    wrapper.OnAfterDeserialize();
    return wrapper;
  }

  std::vector<TKey> keys;
  std::vector<TValue> values;
  Dictionary target; // not written itself: rebuilt from and into the two lists
};

} // namespace game
