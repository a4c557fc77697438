/*
 * Runs the sign-in calendar from two stored values, the count of signed days and the date of the
 * last sign-in. The date is turned into a day interval, and each SignInfo combines that interval
 * with the count to get its state. The interval therefore has to be worked out before the days are
 * built or refreshed.
 */
#include "game/meta/SignMgr.h"

#include <chrono>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/data/RefEnums.h"
#include "game/economy/CurrencyMgr.h"
#include "game/frame/DateText.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"
#include "game/meta/MetaSave.h"

namespace game {

namespace {

std::chrono::local_seconds Today() { return StartOfDay(engine::Clock::LocalNow()); }

std::chrono::local_seconds Yesterday() { return Today() - std::chrono::days{1}; }

} // namespace

void SignMgr::Init() {
  ComputeDayInterval();
  InitList();
}

void SignMgr::InitList() {
  signInfoList.clear();
  signInfoList.reserve(RefSign::cacheMap->Count());
  for (const auto& [day, row] : *RefSign::cacheMap) {
    SignInfo info(*row);
    signInfoList.push_back(info);
  }
}

void SignMgr::RefreshList() {
  ComputeDayInterval();
  for (SignInfo& info : signInfoList) {
    info.Refresh();
  }
}

bool SignMgr::HasCanSign() {
  // Refreshed first so that a change of date since the last call is noticed.
  RefreshList();
  for (const SignInfo& info : signInfoList) {
    if (info.GetSignState() == SignState::CanSign) {
      return true;
    }
  }
  return false;
}

SignInfo* SignMgr::GetSignInfo(std::int32_t day) {
  for (SignInfo& info : signInfoList) {
    if (info.Day() == day) {
      return &info;
    }
  }
  return nullptr;
}

void SignMgr::TrySign(std::int32_t day) {
  const SignInfo* info = GetSignInfo(day);
  if (info == nullptr) {
    engine::Log::Error("signInfo is null:" + std::to_string(day));
    return;
  }
  // This is the state from the last refresh; a day that opened at midnight is refused until
  // RefreshList or HasCanSign has run.
  if (info->GetSignState() != SignState::CanSign) {
    return;
  }
  // Copied now, because info may dangle once the messages below have run.
  const std::int32_t reward = info->GetRefSign().RewardNum;
  // The day's count first: its messages run the SignInDay tasks (and the shop items they unlock) right here.
  SetSignDay(SignDay() + 1);
  LocalSave::SetDate(LAST_SIGNED_TIME, Today());
  // With today stored the interval becomes 0, so a later refresh keeps the following day at
  // SignLock until the date changes.
  ComputeDayInterval();
  // Looked up again: the listeners above may have rebuilt the list.
  if (SignInfo* signedDay = GetSignInfo(day)) {
    signedDay->Refresh();
  }
  CurrencyMgr& wallet = CurrencyMgr::Instance();
  // The balance is read only here, so gold that listeners added during the messages is kept.
  wallet.SetGold(wallet.Gold() + reward);
}

std::int32_t SignMgr::SignDay() const { return MetaSave::GetCount("SignMgr", TableEnumName(TaskType::SignInDay)); }

void SignMgr::SetSignDay(std::int32_t value) {
  LocalSave::SetInt(TaskType::SignInDay, value);
  Send::SendMsg(SendType::TaskValueChange, {TaskType::SignInDay});
  Send::SendMsg(SendType::SignDayChange, {SignDay()});
}

std::string SignMgr::LastSignedTime() const {
  return MetaSave::GetText(LAST_SIGNED_TIME).value_or(FormatGeneralDateTime(Yesterday()));
}

void SignMgr::SetLastSignedTime(std::string_view value) { LocalSave::SetString(LAST_SIGNED_TIME, value); }

void SignMgr::ComputeDayInterval() {
  const std::string text = LastSignedTime();
  std::optional<std::chrono::local_seconds> last = ParseDateTime(text);
  if (!last) {
    engine::Log::Error("SignMgr: stored \"" + std::string(LAST_SIGNED_TIME) + "\" \"" + engine::Log::Excerpt(text) +
                       "\" is not a date; the last sign-in counts as yesterday at 00:00, as on a first start. The "
                       "next sign-in stores a good date over it.");
    last = Yesterday();
  }
  const auto elapsed = Today() - *last;
  // From 12/20 at 00:00 to 12/21 at 00:00 gives 1; a stored time of 12/20 at 18:00 leaves 6 hours
  // and gives 0.
  dayInterval = static_cast<int>(elapsed / std::chrono::days{1});
}

} // namespace game
