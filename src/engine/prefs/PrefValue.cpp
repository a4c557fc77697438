/*
 * Turns numbers into text through one std::to_chars helper and gives each kind its name.
 */
#include "engine/prefs/PrefValue.h"

#include <charconv>

namespace engine {

namespace {

template <typename Number> void AppendShortest(std::string& out, Number value) {
  // 32 characters hold any result: "-2147483648" takes 11 and the longest shortest-form float
  // about 15, so result.ec is not checked.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

} // namespace

void AppendNumberText(std::string& out, std::int32_t value) { AppendShortest(out, value); }
void AppendNumberText(std::string& out, float value) { AppendShortest(out, value); }

std::string_view PrefKindName(PrefKind kind) {
  switch (kind) {
  case PrefKind::Int: return "int";
  case PrefKind::Float: return "float";
  case PrefKind::Text: return "text";
  }
  return "?";
}

} // namespace engine
