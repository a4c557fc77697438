// MsgArgs: the argument list of one bus message (see Send.h), a small fixed array of tagged values.
//
// A sender builds it on its own stack, in the message's order (the list for each message is in SendType.h):
//   Send::SendMsg(SendType::GoldChange, {change, m_gold});            // double, double
//   Send::SendMsg(SendType::ProductMoveComplete, {floorId, SID, this}); // int, text, ProductInfo*
//   Send::SendMsg(SendType::MapChange, MsgArgs::Empty());              // no values
// and every listener of that send reads the very same object, by position and with the type it expects:
//   const double gold = _objs.Get<double>(1);
// A value keeps the exact type it was built from. Accepted: int (32-bit), float, double, bool, text, a value of
// any enumeration, a pointer to a game object (any class). Other types (long, unsigned, char, ...) are refused
// when the sender compiles. A read with another type than the one stored, or at a position the list does not
// have, throws MsgError and nothing is converted: float is not double, an enumeration reads only as itself
// (not as int, not as another enumeration), a pointer reads only as a pointer to its own class (a const one
// only as a pointer to const). Such a failure ends the send it happens in (Send.h).
//
// Ownership: nothing is owned. Text is a view of the sender's characters and pointers are the sender's; both
// stay valid for the send, so a listener that keeps a text copies it. For the same reason a temporary
// std::string is refused as a value. No heap allocation, ever; reads are O(1).
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace game {

// Thrown by a read of the wrong type or of a missing position, and by the bus for a listener whose receiver
// has been destroyed. It ends the send and goes back to the sender.
class MsgError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

namespace detail {

// One per C++ type; its address identifies the type of an enumeration value or of a pointed-to object, its
// name is for error texts.
struct MsgTypeTag {
  std::string_view name;
};

template <class T> constexpr std::string_view MsgTypeNameOf() {
  std::string_view text = __PRETTY_FUNCTION__; // "... [with T = game::UpgradeType; ...]" (g++, clang alike)
  const std::size_t start = text.find("T = ") + 4;
  text = text.substr(start, text.find_first_of(";]", start) - start);
  if (text.starts_with("game::")) {
    text.remove_prefix(6);
  }
  return text;
}

template <class T> inline constexpr MsgTypeTag kMsgTypeTag{MsgTypeNameOf<T>()};

template <class T>
inline constexpr bool kIsCharArray = std::is_array_v<T>&& std::same_as<std::remove_cv_t<std::remove_extent_t<T>>, char>;

} // namespace detail

// A type a message value can be built from (after removing references and const).
template <class T>
concept MsgValueType = std::same_as<T, std::int32_t> || std::same_as<T, float> || std::same_as<T, double> ||
    std::same_as<T, bool> || std::same_as<T, std::string_view> || std::same_as<T, std::string> ||
    std::same_as<T, const char*> || std::same_as<T, char*> || detail::kIsCharArray<T> || std::is_enum_v<T> ||
    (std::is_pointer_v<T>&& std::is_class_v<std::remove_pointer_t<T>>);

// One tagged value. Trivially copyable; built only by MsgArgs.
class MsgValue {
public:
  enum class Kind : std::uint8_t { Int, Float, Double, Bool, Text, Enum, Object };

  constexpr MsgValue() = default;

  template <class T> static constexpr MsgValue Of(const T& value) {
    MsgValue v;
    if constexpr (std::same_as<T, std::int32_t>) {
      v.m_kind = Kind::Int;
      v.m_int = value;
    } else if constexpr (std::same_as<T, float>) {
      v.m_kind = Kind::Float;
      v.m_float = value;
    } else if constexpr (std::same_as<T, double>) {
      v.m_kind = Kind::Double;
      v.m_double = value;
    } else if constexpr (std::same_as<T, bool>) {
      v.m_kind = Kind::Bool;
      v.m_bool = value;
    } else if constexpr (std::is_enum_v<T>) {
      v.m_kind = Kind::Enum;
      v.m_enum = static_cast<std::int64_t>(value);
      v.m_type = &detail::kMsgTypeTag<T>;
    } else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>) {
      using Pointee = std::remove_pointer_t<T>;
      v.m_kind = Kind::Object;
      v.m_object = static_cast<const void*>(value);
      v.m_type = &detail::kMsgTypeTag<std::remove_cv_t<Pointee>>;
      v.m_const = std::is_const_v<Pointee>;
    } else {
      const std::string_view text(value);
      v.m_kind = Kind::Text;
      v.m_text = text.data();
      v.m_textSize = text.size();
    }
    return v;
  }

  // "double 2.5", "UpgradeType 1", "ProductInfo*": the stored type and value, for error texts.
  [[nodiscard]] std::string Describe() const;

private:
  friend class MsgArgs;

  Kind m_kind = Kind::Int;
  bool m_const = false;
  union {
    std::int32_t m_int = 0;
    float m_float;
    double m_double;
    bool m_bool;
    std::int64_t m_enum;
    const void* m_object;
    const char* m_text;
  };
  std::size_t m_textSize = 0;
  const detail::MsgTypeTag* m_type = nullptr; // enumerations and objects only
};

class MsgArgs {
public:
  static constexpr std::size_t kCapacity = 4; // the longest message has 3 values

  constexpr MsgArgs() = default;

  // Non-explicit, so a send can pass the values as a braced list: SendMsg(type, {a, b}).
  template <class... Ts>
  requires(sizeof...(Ts) >= 1 && sizeof...(Ts) <= kCapacity && (MsgValueType<std::remove_cvref_t<Ts>> && ...) &&
           !((std::same_as<std::remove_cvref_t<Ts>, std::string> && !std::is_lvalue_reference_v<Ts>) ||
             ...)) constexpr MsgArgs(Ts&&... values) // NOLINT(google-explicit-constructor)
      : m_values{MsgValue::Of<std::remove_cvref_t<Ts>>(values)...}, m_count(sizeof...(Ts)) {}

  // The one shared list for messages without values.
  static const MsgArgs& Empty() {
    static const MsgArgs empty;
    return empty;
  }

  [[nodiscard]] constexpr std::size_t Count() const { return m_count; }
  [[nodiscard]] constexpr bool IsEmpty() const { return m_count == 0; }

  // The value at `index` as a T; throws MsgError when the position is missing or holds another type.
  // T: std::int32_t, float, double, bool, std::string_view, an enumeration, or a pointer to a class.
  template <class T> [[nodiscard]] T Get(std::size_t index) const;

private:
  [[noreturn]] void ThrowMissing(std::size_t index) const;
  [[noreturn]] void ThrowWrongType(std::size_t index, std::string_view wanted) const;

  template <class T> static constexpr bool kAlwaysFalse = false;

  std::array<MsgValue, kCapacity> m_values{};
  std::size_t m_count = 0;
};

template <class T> T MsgArgs::Get(std::size_t index) const {
  if (index >= m_count) {
    ThrowMissing(index);
  }
  const MsgValue& v = m_values[index];
  using Kind = MsgValue::Kind;
  if constexpr (std::same_as<T, std::int32_t>) {
    if (v.m_kind != Kind::Int) {
      ThrowWrongType(index, "int");
    }
    return v.m_int;
  } else if constexpr (std::same_as<T, float>) {
    if (v.m_kind != Kind::Float) {
      ThrowWrongType(index, "float");
    }
    return v.m_float;
  } else if constexpr (std::same_as<T, double>) {
    if (v.m_kind != Kind::Double) {
      ThrowWrongType(index, "double");
    }
    return v.m_double;
  } else if constexpr (std::same_as<T, bool>) {
    if (v.m_kind != Kind::Bool) {
      ThrowWrongType(index, "bool");
    }
    return v.m_bool;
  } else if constexpr (std::same_as<T, std::string_view>) {
    if (v.m_kind != Kind::Text) {
      ThrowWrongType(index, "text");
    }
    return std::string_view(v.m_text, v.m_textSize);
  } else if constexpr (std::is_enum_v<T>) {
    if (v.m_kind != Kind::Enum || v.m_type != &detail::kMsgTypeTag<T>) {
      ThrowWrongType(index, detail::kMsgTypeTag<T>.name);
    }
    return static_cast<T>(v.m_enum);
  } else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>) {
    using Pointee = std::remove_pointer_t<T>;
    if (v.m_kind != Kind::Object || v.m_type != &detail::kMsgTypeTag<std::remove_cv_t<Pointee>> ||
        (v.m_const && !std::is_const_v<Pointee>)) {
      ThrowWrongType(index, std::string(detail::kMsgTypeTag<std::remove_cv_t<Pointee>>.name) +
                                (std::is_const_v<Pointee> ? " const*" : "*"));
    }
    return static_cast<T>(const_cast<void*>(v.m_object));
  } else {
    static_assert(kAlwaysFalse<T>, "a message value reads as int32_t, float, double, bool, std::string_view, an "
                                   "enumeration or a pointer to a class");
  }
}

} // namespace game
