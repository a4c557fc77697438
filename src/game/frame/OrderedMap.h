// OrderedMap: a key -> value map that iterates in insertion order, as the game's tables are walked.
//
// The parsed table (line key -> row) and every row class's `cacheMap` (key -> row object) use it: rows keep the
// order of the file, and a managers' list built from a map follows that order. Replacing the value of a
// present key keeps its place. Lookups are hashed; text keys can be looked up with a string_view.
// Entries are only ever added or replaced (Clear() aside), so positions never shift.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

namespace detail {

// Hash that lets text-keyed maps be searched with a string_view without building a string.
template <class Key> struct OrderedMapHash {
  using is_transparent = void;
  std::size_t operator()(const Key& key) const { return std::hash<Key>{}(key); }
};

template <> struct OrderedMapHash<std::string> {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

} // namespace detail

template <class TKey, class TValue> class OrderedMap {
public:
  using Entry = std::pair<TKey, TValue>;
  using LookupKey = std::conditional_t<std::is_same_v<TKey, std::string>, std::string_view, TKey>;

  [[nodiscard]] std::size_t Count() const { return m_entries.size(); }
  [[nodiscard]] bool Empty() const { return m_entries.empty(); }
  [[nodiscard]] bool ContainsKey(LookupKey key) const { return m_index.find(key) != m_index.end(); }

  // The value under `key`, or nullptr.
  [[nodiscard]] TValue* Find(LookupKey key) {
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
  }
  [[nodiscard]] const TValue* Find(LookupKey key) const {
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
  }

  // Adds the entry unless the key is present; false (and nothing changed) when it is.
  bool TryAdd(TKey key, TValue value) {
    if (m_index.find(LookupKey(key)) != m_index.end()) {
      return false;
    }
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(std::move(key), std::move(value));
    return true;
  }

  // Stores the value under the key: replaces it in place when present, else appends (C#'s `map[key] = value`).
  void Set(TKey key, TValue value) {
    const auto it = m_index.find(LookupKey(key));
    if (it != m_index.end()) {
      m_entries[it->second].second = std::move(value);
      return;
    }
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(std::move(key), std::move(value));
  }

  void Clear() {
    m_entries.clear();
    m_index.clear();
  }

  [[nodiscard]] auto begin() const { return m_entries.cbegin(); }
  [[nodiscard]] auto end() const { return m_entries.cend(); }

private:
  std::vector<Entry> m_entries;
  std::unordered_map<TKey, std::size_t, detail::OrderedMapHash<TKey>, std::equal_to<>> m_index;
};

} // namespace game
