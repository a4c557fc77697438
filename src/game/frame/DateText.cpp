/*
 * Turns a moment into date text with snprintf and reads such text back with a small hand-written
 * parser, in local time throughout. Parsing is a single pass: ParseDateTime trims the text, puts a
 * Reader over it and hands that one cursor to ReadDate and then ReadTime, each going on where the
 * last stopped. A failure travels up as an empty optional and may leave the cursor moved, so
 * nothing is retried after it.
 */
#include "game/frame/DateText.h"

#include <algorithm>
#include <cstdio>

#include "game/frame/NumberText.h"

namespace game {

namespace {

using std::chrono::local_days;
using std::chrono::local_seconds;

// A cursor over the text being parsed.
class Reader {
public:
  explicit Reader(std::string_view text) : m_text(text) {}

  [[nodiscard]] bool AtEnd() const { return m_pos == m_text.size(); }
  // The end reads as '\0', which is no digit, blank or separator, so the loops and Take stop there
  // without a bounds check of their own. m_pos never passes the end as long as Take is not given
  // '\0'.
  [[nodiscard]] char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

  bool Take(char c) {
    if (Peek() != c) {
      return false;
    }
    ++m_pos;
    return true;
  }

  // Skips spaces and tabs; true when there was at least one.
  bool SkipSpace() {
    const std::size_t start = m_pos;
    while (Peek() == ' ' || Peek() == '\t') {
      ++m_pos;
    }
    return m_pos != start;
  }

  // A run of minDigits to maxDigits decimal digits, not followed by another digit.
  std::optional<int> Number(int minDigits, int maxDigits) {
    int value = 0;
    int count = 0;
    while (IsDigit(Peek())) {
      // One digit too many fails the read instead of being left for the next step: Number(1, 2) on
      // "123" gives nothing. The callers ask for at most 7 digits, so value cannot overflow.
      if (count == maxDigits) {
        return std::nullopt;
      }
      value = value * 10 + (Peek() - '0');
      ++count;
      ++m_pos;
    }
    if (count < minDigits) {
      return std::nullopt;
    }
    return value;
  }

  // Counts the digits at the cursor without moving it.
  [[nodiscard]] int DigitsAhead() const {
    std::size_t end = m_pos;
    while (end < m_text.size() && IsDigit(m_text[end])) {
      ++end;
    }
    return static_cast<int>(end - m_pos);
  }

  // "AM" or "PM" in any case: 'A' or 'P', or nothing.
  std::optional<char> Designator() {
    if (m_text.size() - m_pos < 2) {
      return std::nullopt;
    }
    const char first = Upper(m_text[m_pos]);
    const char second = Upper(m_text[m_pos + 1]);
    if ((first != 'A' && first != 'P') || second != 'M') {
      return std::nullopt;
    }
    m_pos += 2;
    return first;
  }

private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

  std::string_view m_text;
  std::size_t m_pos = 0;
};

std::optional<std::chrono::year_month_day> ReadDate(Reader& reader) {
  int year = 0;
  int month = 0;
  int day = 0;
  // Four digits select the ISO order before anything is consumed, so the Number(4, 4) below always
  // has a value.
  if (reader.DigitsAhead() == 4) {
    // year-month-day
    year = *reader.Number(4, 4);
    const auto m = reader.Take('-') ? reader.Number(1, 2) : std::nullopt;
    const auto d = m && reader.Take('-') ? reader.Number(1, 2) : std::nullopt;
    if (!d) {
      return std::nullopt;
    }
    month = *m;
    day = *d;
  } else {
    // month/day/year
    const auto m = reader.Number(1, 2);
    const auto d = m && reader.Take('/') ? reader.Number(1, 2) : std::nullopt;
    const auto y = d && reader.Take('/') ? reader.Number(4, 4) : std::nullopt;
    if (!y) {
      return std::nullopt;
    }
    month = *m;
    day = *d;
    year = *y;
  }
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // ok() rejects month 13 or 2/30 but accepts year 0, which chrono's calendar has, so the year
  // needs its own test.
  if (year < 1 || !date.ok()) {
    return std::nullopt;
  }
  return date;
}

// Seconds since 00:00.
std::optional<int> ReadTime(Reader& reader) {
  const auto hour = reader.Number(1, 2);
  const auto minute = hour && reader.Take(':') ? reader.Number(2, 2) : std::nullopt;
  if (!minute) {
    return std::nullopt;
  }
  int second = 0;
  if (reader.Take(':')) {
    const auto s = reader.Number(2, 2);
    if (!s) {
      return std::nullopt;
    }
    second = *s;
    // The fraction is checked and then dropped; "7:07:03." with no digit after the point fails.
    if (reader.Take('.') && !reader.Number(1, 7)) {
      return std::nullopt;
    }
  }
  reader.SkipSpace();
  int h = *hour;
  if (const auto designator = reader.Designator()) {
    if (h > 12) {
      return std::nullopt;
    }
    // 12 wraps to 0 before the afternoon's 12 hours are added: 12 AM gives 0, 12 PM gives 12, 7 PM
    // gives 19.
    h = h % 12 + (*designator == 'P' ? 12 : 0);
  }
  if (h > 23 || *minute > 59 || second > 59) {
    return std::nullopt;
  }
  return (h * 60 + *minute) * 60 + second;
}

} // namespace

local_seconds ClampDateTime(local_seconds time) { return std::clamp(time, kEarliestDateTime, kLatestDateTime); }

std::string FormatGeneralDateTime(local_seconds time) {
  time = ClampDateTime(time);
  // floor rounds down before 1970 too, where truncation would pick the following day: one second
  // before 1970 is 12/31/1969 with a clock of 23:59:59.
  const local_days day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{time - day};
  const int hour = static_cast<int>(clock.hours().count());
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%u/%u/%04d %d:%02d:%02d %s", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()), hour12,
                static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()),
                hour < 12 ? "AM" : "PM");
  return text;
}

std::optional<local_seconds> ParseDateTime(std::string_view text) {
  Reader reader(TrimText(text));
  const auto date = ReadDate(reader);
  if (!date) {
    return std::nullopt;
  }
  int seconds = 0;
  const bool spaced = reader.SkipSpace();
  if (!reader.AtEnd()) {
    // 'T' is tried only when no white space was skipped, so "2026-01-05 T19:07" fails. Text that
    // ends after the date skips this block and keeps 0 seconds.
    if (!spaced && !reader.Take('T')) {
      return std::nullopt;
    }
    const auto time = ReadTime(reader);
    reader.SkipSpace();
    if (!time || !reader.AtEnd()) {
      return std::nullopt;
    }
    seconds = *time;
  }
  return local_seconds{local_days{*date}} + std::chrono::seconds{seconds};
}

local_seconds StartOfDay(local_seconds time) { return std::chrono::floor<std::chrono::days>(time); }

} // namespace game
