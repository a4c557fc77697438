// RefBase: the base of every reference-table row class (RefShop, RefUnits, RefSign, RefTask, RefLanguage).
//
// A row class names its key column (GetFirstKeyName) and reads its columns in LoadByLine, which first calls
// RefBase::LoadByLine (that points `lineValue` at the row being read and keeps the row number in `line`) and
// then reads each field with the typed readers below. The loader (D2TableMgr) clears `lineValue` when the row
// is done; the readers are meant for LoadByLine only.
//
// Bad cells never stop a load. A column missing from the table, or a cell that does not hold its type, is
// logged as an error naming the row class, the row number, the column and the text, and the field gets its
// type's default:  表"RefShop"：第4行第UnLockType列数据填写错误: Diamond
// (a number cell that does not read, "fast" or "99999999999", is such a cell too: logged, and 0). An empty
// cell is the default without a message.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/ParsedTable.h"
#include "game/frame/NumberText.h"
#include "game/frame/TableEnum.h"

namespace game {

// Element types that ParseValue (and so the list readers) can read from a text.
template <class T>
concept TableValueType = std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, bool> || std::is_same_v<T, std::string> || TableEnumType<T>;

class RefBase {
public:
  RefBase() = default;
  virtual ~RefBase() = default;
  RefBase(const RefBase&) = default;
  RefBase& operator=(const RefBase&) = default;

  // The name of the key column.
  [[nodiscard]] virtual std::string_view GetFirstKeyName() const { return "refbase"; }
  // Reads the row; subclasses call this first, then read their fields.
  virtual void LoadByLine(const TableRow& _value, int _line);
  // The row class's full type name, as table messages show it.
  [[nodiscard]] virtual std::string_view GetTypeFullName() const { return "RefBase"; }

  // The row being read (only while a row class reads it); not owned.
  static inline thread_local const TableRow* lineValue = nullptr; // the row being read, on this thread
  // The row number used in messages: the row's position among the parsed rows plus 2.
  int line = 0;

  // Splits `orgi` on `separator` and reads each piece; a piece that does not read adds the type's default and
  // logs the whole text once.
  template <TableValueType T> static std::vector<T> GetList(std::string_view orgi, char separator);

  // Reads one value from a text: the exactly empty text gives the default; otherwise the trimmed text is read
  // (enumerations by name or number in any case, "true"/"false" in any case, decimal numbers of the "en-US"
  // culture). Empty, with a log line, when it does not read.
  template <TableValueType T> static std::optional<T> ParseValue(std::string_view _value);

protected:
  [[nodiscard]] std::int32_t GetInt(std::string_view key) const;
  [[nodiscard]] float GetFloat(std::string_view key) const;
  [[nodiscard]] bool GetBool(std::string_view key) const;
  [[nodiscard]] std::string GetString(std::string_view key) const;
  template <TableEnumType E> [[nodiscard]] E GetEnum(std::string_view key) const;
  // The cell split on ';' (empty pieces kept), each piece read by ParseValue.
  template <TableValueType T> [[nodiscard]] std::vector<T> GetList(std::string_view key) const;

private:
  // The cell of `key` in the row being read; logs the table-cell error and gives nullptr when it is missing.
  [[nodiscard]] const std::string* FindCell(std::string_view key) const;
  void ReportCell(std::string_view key, std::string_view text) const;

  template <TableValueType T> static std::string_view ValueTypeName();
  template <TableValueType T> static std::vector<T> SplitAndParse(std::string_view text, char separator, int& failures);
};

// ---------------------------------------------------------------------------------------------------------------

template <TableValueType T> std::string_view RefBase::ValueTypeName() {
  if constexpr (TableEnumType<T>) {
    return TableEnum<T>::TypeName;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return "System.Int32";
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return "System.Int64";
  } else if constexpr (std::is_same_v<T, float>) {
    return "System.Single";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "System.Boolean";
  } else {
    return "System.String";
  }
}

template <TableValueType T> std::optional<T> RefBase::ParseValue(std::string_view _value) {
  if (_value.empty()) {
    return T{};
  }
  const std::string_view text = TrimText(_value);
  std::string failure;
  if constexpr (TableEnumType<T>) {
    if (const std::optional<T> member = ParseTableEnum<T>(text)) {
      return member;
    }
    failure = "Requested value '" + engine::Log::Excerpt(text) + "' was not found.";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return std::string(text);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (detail::EqualsIgnoreCase(text, "true")) {
      return true;
    }
    if (detail::EqualsIgnoreCase(text, "false")) {
      return false;
    }
    failure = "String was not recognized as a valid Boolean.";
  } else {
    if (text.empty() || (std::is_same_v<T, float> && text == "0")) {
      return T{};
    }
    T value{};
    NumberParseStatus status = NumberParseStatus::Ok;
    if constexpr (std::is_same_v<T, float>) {
      status = ParseSingle(text, value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      status = ParseInt64(text, value);
    } else {
      status = ParseInt32(text, value);
    }
    if constexpr (std::is_same_v<T, float>) {
      if (status == NumberParseStatus::Ok && !std::isfinite(value)) {
        status = NumberParseStatus::Overflow;
      }
    }
    if (status == NumberParseStatus::Ok) {
      return value;
    }
    const std::string_view shortName = ValueTypeName<T>().substr(7); // without "System."
    failure = std::string(NumberParseMessage(status, shortName));
  }
  engine::Log::Info("ParseValue type:" + std::string(ValueTypeName<T>()) + ", value:" + engine::Log::Excerpt(_value) +
                    ", failed: " + failure);
  return std::nullopt;
}

template <TableValueType T>
std::vector<T> RefBase::SplitAndParse(std::string_view text, char separator, int& failures) {
  std::vector<T> result;
  failures = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (std::optional<T> value = ParseValue<T>(piece)) {
      result.push_back(std::move(*value));
    } else {
      ++failures;
      result.push_back(T{});
    }
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return result;
}

template <TableValueType T> std::vector<T> RefBase::GetList(std::string_view orgi, char separator) {
  if (orgi.empty()) {
    engine::Log::Info("原字符串" + engine::Log::Excerpt(orgi) + "：为空");
    return {};
  }
  int failures = 0;
  std::vector<T> result = SplitAndParse<T>(orgi, separator, failures);
  for (int i = 0; i < failures; ++i) {
    engine::Log::Info("字符串转换失败,原字符串为" + engine::Log::Excerpt(orgi));
  }
  return result;
}

template <TableEnumType E> E RefBase::GetEnum(std::string_view key) const {
  const std::string* cell = FindCell(key);
  if (cell == nullptr || cell->empty()) {
    return E{};
  }
  if (const std::optional<E> member = ParseTableEnum<E>(*cell)) {
    return *member;
  }
  ReportCell(key, *cell);
  return E{};
}

template <TableValueType T> std::vector<T> RefBase::GetList(std::string_view key) const {
  const std::string* cell = FindCell(key);
  if (cell == nullptr || cell->empty()) {
    return {};
  }
  int failures = 0;
  std::vector<T> result = SplitAndParse<T>(*cell, ';', failures);
  for (int i = 0; i < failures; ++i) {
    ReportCell(key, *cell);
  }
  return result;
}

} // namespace game
