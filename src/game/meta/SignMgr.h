// SignMgr: the daily sign-in calendar (a Singleton).
//
// Init works out how many calendar days have passed since the last sign-in, then builds one SignInfo per row
// of the sign table, in the table's order. TrySign(day) signs a day that is CanSign: it raises SignDay by one
// (which sends TaskValueChange with SignInDay, so the SignInDay tasks run, and then SignDayChange), stores
// today's date at 00:00 as the last sign-in, marks the day Signed and pays the row's RewardNum in gold,
// whatever its RewardType. Other days are left alone without a message. Clear does nothing (SignMgr listens to
// nothing).
//
// Stored:
//   "SignInDay"        integer, 0 when absent: days signed so far (also the counter of the SignInDay tasks)
//   "LastSignedTime"   text, the date of the last sign-in at 00:00 in the general "en-US" form
//                      ("12/21/2026 12:00:00 AM", DateText.h); when absent, yesterday at 00:00, so a first
//                      start can sign day 1 at once.
// A stored "LastSignedTime" that is no date (or no text) is logged and read as absent: the player may sign the
// next day, and the next sign-in writes a good date over it. A negative stored "SignInDay" (which would lock
// every day for good) is read and written back as 0, with a warning; the sign-in stores its date through
// LocalSave::SetDate, so a clock outside the years 1 to 9999 never leaves a date no later start can read.
//
// Dates come from engine::Clock::LocalNow() only. DayInterval is the whole days (toward zero) from the last
// sign-in to today at 00:00; it is worked out again by Init, RefreshList and TrySign, so a new calendar day is
// noticed by those, not by itself. Gold is paid through the wallet (CurrencyMgr). A pointer from GetSignInfo stays
// valid until the next InitList. The run's thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/frame/Singleton.h"
#include "game/meta/SignInfo.h"

namespace game {

class SignMgr : public Singleton<SignMgr> {
public:
  static constexpr std::string_view LAST_SIGNED_TIME = "LastSignedTime";

  void Init();
  void Clear() {}
  void InitList();
  // Works out DayInterval again and refreshes every day.
  void RefreshList();
  // RefreshList, then whether any day is CanSign.
  [[nodiscard]] bool HasCanSign();
  // The first day of the list with that Day, or nullptr.
  [[nodiscard]] SignInfo* GetSignInfo(std::int32_t day);
  // Signs that day when it is CanSign; logs "signInfo is null:" + day when the calendar has no such day.
  void TrySign(std::int32_t day);

  [[nodiscard]] std::int32_t SignDay() const;
  // Writes "SignInDay", sends TaskValueChange (SignInDay), then SignDayChange with the stored value.
  void SetSignDay(std::int32_t value);
  // The stored text, or the text of yesterday at 00:00 when nothing is stored.
  [[nodiscard]] std::string LastSignedTime() const;
  void SetLastSignedTime(std::string_view value);

  [[nodiscard]] int DayInterval() const { return dayInterval; }
  [[nodiscard]] const std::vector<SignInfo>& SignInfoList() const { return signInfoList; }

private:
  friend class Singleton<SignMgr>;
  SignMgr() = default;

  void ComputeDayInterval();

  std::vector<SignInfo> signInfoList;
  int dayInterval = 0; // whole days from the last sign-in to today; may be negative if the clock went back
};

} // namespace game
