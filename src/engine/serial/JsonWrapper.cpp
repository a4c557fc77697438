/*
 * Turns lists and key/value list pairs into JSON text and back. Writing joins the text by hand,
 * element by element, and uses the JSON library only to quote strings. Reading parses the whole
 * text, insists on an object, then copies each named array out with a type check per element. A
 * failure travels up as false plus an error text, gaining its position on the way, until the
 * public readers wrap it in a JsonResult. No state is shared between calls.
 */
#include "engine/serial/JsonWrapper.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Supplies the "expected ..." half of ReadArrayMember's message. The last branch can only be
// std::string, because JsonElement admits no sixth type.
template <JsonElement T> constexpr std::string_view ElementName() {
  if constexpr (std::same_as<T, std::int32_t>) {
    return "an int";
  } else if constexpr (std::same_as<T, float>) {
    return "a float";
  } else if constexpr (std::same_as<T, double>) {
    return "a double";
  } else if constexpr (std::same_as<T, bool>) {
    return "a bool";
  } else {
    return "a text";
  }
}

// Shortest round-trip text of a number. JSON has no literal for NaN or the infinities, so they are written as
// the texts "NaN", "Infinity" and "-Infinity", which the reader takes back for float and double elements.
template <class F> void AppendFloating(std::string& out, F value) {
  if (std::isnan(value)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  if (value == 0 && std::signbit(value)) {
    out += "-0.0"; // "-0" would read back as the integer 0 and lose its sign
    return;
  }
  // Without a precision, to_chars picks the shortest form, and the longest double, such as
  // -2.2250738585072014e-308, takes 24 characters. The buffer therefore always suffices and the
  // error code needs no check.
  std::array<char, 64> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
  out.append(buf.data(), end);
}

// Texts go through the library's dump for quotes and escapes: a raw line break or quote inside a
// string would make the result unparseable.
template <JsonElement T> void AppendElement(std::string& out, const T& value) {
  if constexpr (std::same_as<T, std::int32_t>) {
    out += std::to_string(value);
  } else if constexpr (std::same_as<T, float> || std::same_as<T, double>) {
    AppendFloating(out, value);
  } else if constexpr (std::same_as<T, bool>) {
    out += value ? "true" : "false";
  } else {
    // Bytes that are not UTF-8 become U+FFFD rather than making the text unreadable.
    out += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

template <JsonElement T> void AppendArray(std::string& out, const std::vector<T>& values) {
  out += '[';
  bool first = true;
  for (const auto& value : values) {
    if (!first) {
      out += ',';
    }
    first = false;
    AppendElement<T>(out, value);
  }
  out += ']';
}

// Reads one element; false with `error` set when the JSON value has another type.
template <JsonElement T> bool ReadElement(const Json& node, T& result, std::string& error) {
  if constexpr (std::same_as<T, std::int32_t>) {
    // The library also reports unsigned numbers as integers, so this test has to come first. Read
    // as int64, 18446744073709551615 would turn into -1 and pass the range check below.
    if (node.is_number_unsigned()) {
      const auto value = node.get<std::uint64_t>();
      if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        result = static_cast<std::int32_t>(value);
        return true;
      }
      error = "an int outside 32 bits";
      return false;
    }
    // Negative numbers arrive here. 1.0 is a floating-point number to the parser, so it matches
    // neither branch and ends as a type error although its value is whole.
    if (node.is_number_integer()) {
      const auto value = node.get<std::int64_t>();
      if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
        result = static_cast<std::int32_t>(value);
        return true;
      }
      error = "an int outside 32 bits";
      return false;
    }
  } else if constexpr (std::same_as<T, float> || std::same_as<T, double>) {
    if (node.is_null()) {
      result = std::numeric_limits<T>::quiet_NaN();
      return true;
    }
    if (node.is_string()) {
      const auto& text = node.get_ref<const std::string&>();
      if (text == "NaN") {
        result = std::numeric_limits<T>::quiet_NaN();
        return true;
      }
      if (text == "Infinity" || text == "-Infinity") {
        result = text[0] == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
      }
    }
    // Integers count too: 5.0 is written as "5", which the parser hands back as an integer.
    if (node.is_number()) {
      const double value = node.get<double>();
      if constexpr (std::same_as<T, float>) {
        if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) {
          result = value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        } else {
          result = static_cast<float>(value);
        }
      } else {
        result = value;
      }
      return true;
    }
  } else if constexpr (std::same_as<T, bool>) {
    if (node.is_boolean()) {
      result = node.get<bool>();
      return true;
    }
  } else {
    if (node.is_string()) {
      result = node.get<std::string>();
      return true;
    }
  }
  // Reached on a type mismatch only; range errors returned earlier with their own words.
  // ReadArrayMember completes the bare type name into a message such as: element 1 of "target" is
  // string, expected an int.
  error = std::string(node.type_name());
  return false;
}

// Reads the member `name` of `object` as a list of T; a missing member is an empty list.
template <JsonElement T>
bool ReadArrayMember(const Json& object, const char* name, std::vector<T>& result, std::string& error) {
  // Cleared first so that a missing member gives an empty list whatever was passed in. If a later
  // element fails, the earlier ones stay in result; the public readers drop them and return only
  // the message.
  result.clear();
  const auto it = object.find(name);
  if (it == object.end()) {
    return true;
  }
  if (!it->is_array()) {
    error = std::string("\"") + name + "\" is " + it->type_name() + ", expected an array";
    return false;
  }
  result.reserve(it->size());
  std::size_t index = 0;
  for (const Json& node : *it) {
    T value{};
    std::string found;
    if (!ReadElement<T>(node, value, found)) {
      error = "element " + std::to_string(index) + " of \"" + name + "\" is " + found + ", expected " +
              std::string(ElementName<T>());
      return false;
    }
    result.push_back(std::move(value));
    ++index;
  }
  return true;
}

// Parses the text as a JSON object; false with `error` set otherwise.
bool ParseObject(std::string_view json, Json& document, std::string& error, std::string_view shape) {
  try {
    document = Json::parse(json.begin(), json.end());
  } catch (const Json::exception& e) {
    error = "not valid JSON: " + Log::Excerpt(e.what()); // its message quotes the last token read
    return false;
  } catch (const std::exception& e) {
    error = "could not be read: " + Log::Excerpt(e.what());
    return false;
  }
  // A bare [1,2] is valid JSON but is refused here. The library's find() on a non-object finds
  // nothing, so without this check ReadArrayMember would take such text for an empty list.
  if (!document.is_object()) {
    error = "expected an object like " + std::string(shape) + ", found " + document.type_name();
    return false;
  }
  return true;
}

} // namespace

// Joining the text by hand keeps a float's short form: the library holds a float as a double and
// would print 0.1f as 0.10000000149011612.
template <JsonElement T> std::string JsonWrapper::WriteList(const std::vector<T>& target) {
  std::string out = "{\"target\":";
  AppendArray<T>(out, target);
  out += '}';
  return out;
}

// ParseObject already turns parse exceptions into errors. The outer try covers the rest, such as a
// failed allocation while elements are copied, so that it too ends as a Failure.
template <JsonElement T> JsonResult<std::vector<T>> JsonWrapper::ReadList(std::string_view json) {
  try {
    Json document;
    std::string error;
    if (!ParseObject(json, document, error, "{\"target\":[...]}")) {
      return JsonResult<std::vector<T>>::Failure("stored list " + error);
    }
    std::vector<T> target;
    if (!ReadArrayMember<T>(document, "target", target, error)) {
      return JsonResult<std::vector<T>>::Failure("stored list: " + error);
    }
    return JsonResult<std::vector<T>>::Success(std::move(target));
  } catch (const std::exception& e) {
    return JsonResult<std::vector<T>>::Failure(std::string("stored list could not be read: ") + e.what());
  }
}

// The lengths are not compared: the entries at one index belong together, and unequal lists or
// repeated keys are written as they stand.
template <JsonElement TKey, JsonElement TValue>
std::string JsonWrapper::WriteDictionary(const std::vector<TKey>& keys, const std::vector<TValue>& values) {
  std::string out = "{\"keys\":";
  AppendArray<TKey>(out, keys);
  out += ",\"values\":";
  AppendArray<TValue>(out, values);
  out += '}';
  return out;
}

// Each list is read on its own, so {"keys":[1,2]} succeeds with two keys and no values. Keys are
// read first, and an error there means values is not looked at.
template <JsonElement TKey, JsonElement TValue>
JsonResult<JsonDictionaryLists<TKey, TValue>> JsonWrapper::ReadDictionary(std::string_view json) {
  using Result = JsonResult<JsonDictionaryLists<TKey, TValue>>;
  try {
    Json document;
    std::string error;
    if (!ParseObject(json, document, error, "{\"keys\":[...],\"values\":[...]}")) {
      return Result::Failure("stored dictionary " + error);
    }
    JsonDictionaryLists<TKey, TValue> lists;
    if (!ReadArrayMember<TKey>(document, "keys", lists.keys, error) ||
        !ReadArrayMember<TValue>(document, "values", lists.values, error)) {
      return Result::Failure("stored dictionary: " + error);
    }
    return Result::Success(std::move(lists));
  } catch (const std::exception& e) {
    return Result::Failure(std::string("stored dictionary could not be read: ") + e.what());
  }
}

#define MILLSTONE_JSON_LIST(T)                                                                                         \
  template std::string JsonWrapper::WriteList<T>(const std::vector<T>&);                                               \
  template JsonResult<std::vector<T>> JsonWrapper::ReadList<T>(std::string_view);
#define MILLSTONE_JSON_DICTIONARY(K, V)                                                                                \
  template std::string JsonWrapper::WriteDictionary<K, V>(const std::vector<K>&, const std::vector<V>&);               \
  template JsonResult<JsonDictionaryLists<K, V>> JsonWrapper::ReadDictionary<K, V>(std::string_view);
// Pairs one key type with each of the five value types; the five rows below give 25 dictionary
// combinations.
#define MILLSTONE_JSON_DICTIONARY_ROW(K)                                                                               \
  MILLSTONE_JSON_DICTIONARY(K, std::int32_t)                                                                           \
  MILLSTONE_JSON_DICTIONARY(K, float)                                                                                  \
  MILLSTONE_JSON_DICTIONARY(K, double)                                                                                 \
  MILLSTONE_JSON_DICTIONARY(K, bool)                                                                                   \
  MILLSTONE_JSON_DICTIONARY(K, std::string)

// The template bodies are visible in this file alone, so code elsewhere links against these
// instantiations. A combination left out here still compiles at the call but fails to link.
MILLSTONE_JSON_LIST(std::int32_t)
MILLSTONE_JSON_LIST(float)
MILLSTONE_JSON_LIST(double)
MILLSTONE_JSON_LIST(bool)
MILLSTONE_JSON_LIST(std::string)
MILLSTONE_JSON_DICTIONARY_ROW(std::int32_t)
MILLSTONE_JSON_DICTIONARY_ROW(float)
MILLSTONE_JSON_DICTIONARY_ROW(double)
MILLSTONE_JSON_DICTIONARY_ROW(bool)
MILLSTONE_JSON_DICTIONARY_ROW(std::string)

#undef MILLSTONE_JSON_DICTIONARY_ROW
#undef MILLSTONE_JSON_DICTIONARY
#undef MILLSTONE_JSON_LIST

} // namespace engine
