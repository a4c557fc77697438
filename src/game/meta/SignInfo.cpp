#include "game/meta/SignInfo.h"

#include "game/meta/SignMgr.h"

namespace game {

SignInfo::SignInfo(const RefSign& _refSign) : refSign(&_refSign) { Refresh(); }

void SignInfo::Refresh() {
  // In 64 bits, so a stored count at the integer limit cannot overflow s + 1.
  const std::int64_t day = refSign->Day;
  const std::int64_t signed_ = SignMgr::Instance().SignDay();
  if (day <= signed_) {
    signState = SignState::Signed;
  } else if (day == signed_ + 1) {
    signState = SignMgr::Instance().DayInterval() >= 1 ? SignState::CanSign : SignState::SignLock;
  } else {
    signState = SignState::SignLock;
  }
}

} // namespace game
