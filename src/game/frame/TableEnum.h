// TableEnum: enumerations that table cells name, readable from text by name or number.
//
// A table cell names an enumeration member by its name in any letter case ("gold", "Gold") or by its number
// ("1"). Each such enumeration declares its members once, in a TableEnum<E> specialisation next to the
// enumeration (see RefEnums.h):
//   template <> struct TableEnum<UnLockType> {
//     static constexpr std::string_view TypeName = "UnLockType";
//     static constexpr std::array<std::pair<std::string_view, UnLockType>, 3> Members = {...};
//   };
// A number that is no member's value is refused like an unknown name, so a row never holds a value the game has
// no meaning for.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace game {

template <class E> struct TableEnum;

template <class E>
concept TableEnumType = std::is_enum_v<E> && requires {
  TableEnum<E>::TypeName;
  TableEnum<E>::Members;
};

namespace detail {

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

} // namespace detail

// The member named (case-insensitive) or numbered by `text` (already trimmed); empty when there is none.
template <TableEnumType E> std::optional<E> ParseTableEnum(std::string_view text) {
  for (const auto& [name, value] : TableEnum<E>::Members) {
    if (detail::EqualsIgnoreCase(name, text)) {
      return value;
    }
  }
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
  }
  long long number = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) {
    return std::nullopt;
  }
  for (const auto& [name, value] : TableEnum<E>::Members) {
    if (static_cast<long long>(value) == number) {
      return value;
    }
  }
  return std::nullopt;
}

// The member's name; its number as text when it has none.
template <TableEnumType E> std::string TableEnumName(E value) {
  for (const auto& [name, member] : TableEnum<E>::Members) {
    if (member == value) {
      return std::string(name);
    }
  }
  return std::to_string(static_cast<long long>(value));
}

} // namespace game
