// SignInfo: one day of the daily sign-in calendar, built from its row of the sign table (RefSign).
//
// With d the row's Day and s the days signed so far (SignMgr::SignDay):
//   d <= s       Signed
//   d == s + 1   CanSign when at least one calendar day has passed since the last sign-in
//                (SignMgr::DayInterval() >= 1), else SignLock
//   d >  s + 1   SignLock
// So days are signed strictly in order, at most one per calendar day, and missed days do not reset the count.
// The state is computed when the day is built and by Refresh; nothing recomputes it by itself when the date
// changes (SignMgr::RefreshList does, on request).
//
// The row is the sign table's, not owned. The run's thread only.
#pragma once

#include <cstdint>

#include "game/data/RefSign.h"

namespace game {

enum class SignState : std::int32_t { CanSign = 0, Signed = 1, SignLock = 2 };

class SignInfo {
public:
  explicit SignInfo(const RefSign& _refSign);

  void Refresh();

  [[nodiscard]] const RefSign& GetRefSign() const { return *refSign; }
  [[nodiscard]] std::int32_t Day() const { return refSign->Day; }
  [[nodiscard]] SignState GetSignState() const { return signState; }

private:
  const RefSign* refSign; // the table's row, never null
  SignState signState = SignState::SignLock;
};

} // namespace game
