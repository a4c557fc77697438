// DateText: the sign-in calendar's dates as text, the way the game has always stored them.
//
// "LastSignedTime" holds a local date and time in the general date-and-time form of the "en-US" culture
// (.NET's DateTime.ToString(), pattern "M/d/yyyy h:mm:ss tt"):
//   FormatGeneralDateTime(2026-12-21 00:00)   "12/21/2026 12:00:00 AM"
//   FormatGeneralDateTime(2026-01-05 19:07:03) "1/5/2026 7:07:03 PM"
// The year is at least four digits ("1/1/0001 12:00:00 AM"); hours 0 and 12 both show as 12.
//
// ParseDateTime reads that form back, and the shapes an "en-US" parser also takes for it, so a value edited by
// hand or by a tool still reads:
//   month/day/year [time]   month and day of one or two digits, a four-digit year
//   year-month-day [time]   ISO order, the time after a 'T' or white space
//   time                    h:mm or h:mm:ss, an optional ".fraction" of the second (ignored), and an optional
//                           AM/PM designator in any case (then the hour is 0 to 12; 12 AM is midnight)
// White space around the text and between the parts is allowed. A date without a time is 00:00. Anything
// else — an impossible date (2/30/2026), hour 25, trailing text — gives no value; the caller decides what a
// missing date means. Dates are years 1 to 9999, as .NET's DateTime; ClampDateTime brings any moment into
// that span, and FormatGeneralDateTime writes a moment outside it as the nearer end, so what it writes reads.
//
// Pure functions; no locale, no clock (the caller passes engine::Clock::LocalNow()).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The first and last moments a date text can hold: 1/1/0001 12:00:00 AM and 12/31/9999 11:59:59 PM.
inline constexpr std::chrono::local_seconds kEarliestDateTime{
    std::chrono::local_days{std::chrono::year{1} / std::chrono::January / 1}};
inline constexpr std::chrono::local_seconds kLatestDateTime{
    std::chrono::local_days{std::chrono::year{9999} / std::chrono::December / 31} + std::chrono::seconds{86399}};

[[nodiscard]] std::chrono::local_seconds ClampDateTime(std::chrono::local_seconds time);

[[nodiscard]] std::string FormatGeneralDateTime(std::chrono::local_seconds time);

[[nodiscard]] std::optional<std::chrono::local_seconds> ParseDateTime(std::string_view text);

// The date of `time` at 00:00.
[[nodiscard]] std::chrono::local_seconds StartOfDay(std::chrono::local_seconds time);

} // namespace game
