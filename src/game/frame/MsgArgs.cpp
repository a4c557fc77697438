/*
 * Builds the texts that explain a failed message read. The Throw functions are the cold end of
 * MsgArgs::Get, and Describe supplies what was really stored.
 */
#include "game/frame/MsgArgs.h"

#include <charconv>

namespace game {

namespace {

template <class Number> std::string NumberText(Number value) {
  char buffer[64];
  // to_chars writes no terminator, so the length comes from result.ptr. Floating values get the
  // shortest text that reads back the same, such as 2.5.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

} // namespace

std::string MsgValue::Describe() const {
  switch (m_kind) {
  case Kind::Int: return "int " + NumberText(m_int);
  case Kind::Float: return "float " + NumberText(m_float);
  case Kind::Double: return "double " + NumberText(m_double);
  case Kind::Bool: return m_bool ? "bool true" : "bool false";
  case Kind::Text: return "text \"" + std::string(m_text, m_textSize) + "\"";
  case Kind::Enum: return std::string(m_type->name) + " " + NumberText(m_enum);
  case Kind::Object:
    return std::string(m_type->name) + (m_const ? " const*" : "*") + (m_object == nullptr ? " (null)" : "");
  }
  return "?";
}

void MsgArgs::ThrowMissing(std::size_t index) const {
  throw MsgError("message value " + std::to_string(index) + " read, but the message holds only " +
                 std::to_string(m_count) + (m_count == 1 ? " value" : " values"));
}

// index must already be known to be below the count, as the stored value is described here without
// another check.
void MsgArgs::ThrowWrongType(std::size_t index, std::string_view wanted) const {
  throw MsgError("message value " + std::to_string(index) + " read as " + std::string(wanted) + ", but it is " +
                 m_values[index].Describe());
}

} // namespace game
