// JsonWrapper: the JSON texts that stored lists and dictionaries are saved as.
//
//   a list                  {"target":[1,2]}
//   a dictionary            {"keys":[1,2],"values":[10,20]}   (two parallel lists, same order)
// Elements are ints (32-bit), floats, doubles, bools or texts (UTF-8). Numbers are written in their shortest
// round-trip form ("0.1" for the float 0.1); NaN and the infinities, which JSON cannot write as numbers, are
// written as the texts "NaN", "Infinity" and "-Infinity" and read back (null also reads as NaN). Reading is tolerant
// where the saved shape allows it — white space, other members of the object, a missing list (read as empty) — and
// strict about types: an element of the wrong type, an int outside 32 bits, a list that is not an array or text that is
// not JSON at all gives an error value whose message says what was expected and where. Nothing here throws or crashes
// on any input.
//
// Pairing a dictionary's two lists (the shorter one decides how many entries there are) is the caller's, as
// is deciding what an error means for the game.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

template <class T>
concept JsonElement = std::same_as<T, std::int32_t> || std::same_as<T, float> || std::same_as<T, double> ||
    std::same_as<T, bool> || std::same_as<T, std::string>;

// A read result: the value, or a message saying why there is none.
template <class T> class [[nodiscard]] JsonResult {
public:
  static JsonResult Success(T value) { return JsonResult(std::in_place_index<0>, std::move(value)); }
  static JsonResult Failure(std::string message) { return JsonResult(std::in_place_index<1>, std::move(message)); }

  [[nodiscard]] bool Ok() const { return m_state.index() == 0; }
  // Only when Ok().
  [[nodiscard]] const T& Value() const& { return std::get<0>(m_state); }
  [[nodiscard]] T&& Value() && { return std::get<0>(std::move(m_state)); }
  // Only when !Ok().
  [[nodiscard]] const std::string& Error() const { return std::get<1>(m_state); }

private:
  template <std::size_t I, class... Args>
  explicit JsonResult(std::in_place_index_t<I> index, Args&&... args) : m_state(index, std::forward<Args>(args)...) {}

  std::variant<T, std::string> m_state;
};

template <class TKey, class TValue> struct JsonDictionaryLists {
  std::vector<TKey> keys;
  std::vector<TValue> values;
};

class JsonWrapper {
public:
  template <JsonElement T> [[nodiscard]] static std::string WriteList(const std::vector<T>& target);
  template <JsonElement T> static JsonResult<std::vector<T>> ReadList(std::string_view json);

  template <JsonElement TKey, JsonElement TValue>
  [[nodiscard]] static std::string WriteDictionary(const std::vector<TKey>& keys, const std::vector<TValue>& values);
  template <JsonElement TKey, JsonElement TValue>
  static JsonResult<JsonDictionaryLists<TKey, TValue>> ReadDictionary(std::string_view json);
};

} // namespace engine
