/*
 * Typed cell readers share one path: FindCell looks up the column in the row set by LoadByLine,
 * and the reader converts the text or reports it and returns a default. The row pointer is shared
 * by all row objects on a thread, so rows must be read one at a time.
 */
#include "game/data/RefBase.h"

#include <cmath>

namespace game {

void RefBase::LoadByLine(const TableRow& _value, int _line) {
  // Borrowed, not copied: the row must outlive the reads that follow.
  lineValue = &_value;
  line = _line;
}

const std::string* RefBase::FindCell(std::string_view key) const {
  const std::string* cell = lineValue == nullptr ? nullptr : lineValue->Find(key);
  if (cell == nullptr) {
    ReportCell(key, "");
  }
  return cell;
}

void RefBase::ReportCell(std::string_view key, std::string_view text) const {
  engine::Log::Error("表\"" + std::string(GetTypeFullName()) + "\"：第" + std::to_string(line) + "行第" +
                     std::string(key) + "列数据填写错误: " + engine::Log::Excerpt(text));
}

std::int32_t RefBase::GetInt(std::string_view key) const {
  const std::string* cell = FindCell(key);
  // A missing cell was already reported by FindCell, so neither case logs here.
  if (cell == nullptr || cell->empty()) {
    return 0;
  }
  const std::optional<std::int32_t> number = TryParseInt32(*cell);
  if (!number) {
    ReportCell(key, *cell);
  }
  return number.value_or(0);
}

float RefBase::GetFloat(std::string_view key) const {
  const std::string* cell = FindCell(key);
  if (cell == nullptr || cell->empty()) {
    return 0.0F;
  }
  const std::optional<float> number = TryParseSingle(*cell);
  if (!number || !std::isfinite(*number)) { // "inf" and "nan" parse, but no amount of the game is either
    ReportCell(key, *cell);
    return 0.0F;
  }
  return *number;
}

bool RefBase::GetBool(std::string_view key) const {
  const std::string* cell = FindCell(key);
  if (cell == nullptr || cell->empty()) {
    return false;
  }
  if (detail::EqualsIgnoreCase(*cell, "true")) {
    return true;
  }
  // Only the two words count, so "1" is reported and reads as false.
  if (!detail::EqualsIgnoreCase(*cell, "false")) {
    ReportCell(key, *cell);
  }
  return false;
}

std::string RefBase::GetString(std::string_view key) const {
  const std::string* cell = FindCell(key);
  return cell == nullptr ? std::string() : *cell;
}

} // namespace game
