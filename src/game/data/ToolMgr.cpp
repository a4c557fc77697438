/*
 * Turns amounts and seconds into short label texts and offers small helpers for random numbers,
 * interpolation, rotation and delayed calls. The amount methods share one path: divide by 1000
 * while counting, format the quotient, then let GetUnit map the count to a suffix from the
 * RefUnits table. That table must therefore be loaded before suffixes can appear. The class keeps
 * no state of its own; delayed calls live in routines handed to CoDelegator.
 */
#include "game/data/ToolMgr.h"

#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/services/NativeBridge.h"
#include "game/data/RefUnits.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/NumberText.h"

namespace game {

namespace {

// Float to int truncating toward zero; out-of-range values saturate and NaN gives 0, as the phones' ARM
// conversion does (a plain cast would be undefined behaviour here).
int TruncateToInt(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= 2147483648.0) {
    return INT_MAX;
  }
  // The two bounds differ because the cast truncates: -2147483648.5 still becomes INT_MIN, while
  // 2147483648.0 is already one past INT_MAX.
  if (value <= -2147483649.0) {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

// Divides by 1000 while the quotient is at least `threshold`; returns the number of divisions. A zero quotient
// stops it too, so a threshold of 0 cannot loop.
int DivideByThousands(double& quotient, double threshold) {
  int count = 0;
  // With a threshold of 1000, 1234567 becomes 1234.567 and then 1.234567, giving a count of 2. A
  // negative quotient is below the threshold at once and is not divided.
  while (quotient >= threshold && quotient != 0.0) {
    quotient /= 1000.0;
    ++count;
  }
  return count;
}

// Drops trailing zeros and then a bare decimal point, never the first character.
void TrimFraction(std::string& text) {
  // Works from the end: "1.50" becomes "1.5" and "2.00" becomes "2". The text must contain a
  // decimal point, since the zeros of a whole number would be dropped as well.
  for (std::size_t i = text.size(); i-- > 1;) {
    const char c = text[i];
    if (c == '0') {
      text.pop_back();
      continue;
    }
    if (c < '0' || c > '9') {
      text.pop_back();
    }
    break;
  }
}

} // namespace

std::string ToolMgr::ACNum(double num, bool getFloat, int unitCount) const {
  if (!std::isfinite(num)) {
    return DoubleToText(num);
  }
  const double threshold = std::pow(10.0, unitCount);
  // Negative amounts also leave here, so -5000 shows in full without a suffix.
  if (num < threshold) {
    return FormatFixed(num, getFloat ? 1 : 0);
  }
  double quotient = num;
  const int units = DivideByThousands(quotient, threshold);

  int decimals = 2;
  if (quotient >= 100.0) {
    // The digit is taken before rounding: 123.456 gives 4 and prints as "123.5", while 100.06
    // gives 0 and prints as "100", not "100.1".
    const int firstDecimal = TruncateToInt((quotient - std::trunc(quotient)) * 10.0);
    decimals = firstDecimal > 0 ? 1 : 0;
  }
  std::string text = FormatFixed(quotient, decimals);
  // Without decimals the zeros belong to the number: trimming "100" would leave "1".
  if (decimals > 0) {
    TrimFraction(text);
  }
  return text + GetUnit(units);
}

std::string ToolMgr::ACNumToRound(double num, int unitCount) const {
  if (!std::isfinite(num)) {
    return DoubleToText(num);
  }
  const double threshold = std::pow(10.0, unitCount);
  double quotient = num;
  const int units = num < threshold ? 0 : DivideByThousands(quotient, threshold);
  return FormatFixed(quotient, 0) + GetUnit(units);
}

std::string ToolMgr::GetUnit(int Units) const {
  // A count of 0 has to stop here, or it would look up key -1 and log an error for every small
  // amount.
  if (Units > 0 && static_cast<std::size_t>(Units) < RefUnits::cacheMap->Count()) {
    const RefUnits* unit = RefUnits::GetRef(Units - 1);
    return unit == nullptr ? std::string() : unit->Part;
  }
  return {};
}

std::string ToolMgr::GetNumToUnit(double num) const {
  // Infinity must be refused, because dividing it by 1000 never brings it below the limit and the
  // loop would not end.
  if (!std::isfinite(num) || !(num > 1000.0)) {
    return {};
  }
  int count = 0;
  while (num > 1000.0) {
    num /= 1000.0;
    ++count;
  }
  return GetUnit(count);
}

std::string ToolMgr::GetTimeDesc(float _second, bool containZero) const {
  // Only an exact 0 gives the dashes; 0.5 passes this test, truncates to 0 and shows "00:00".
  if (_second == 0.0F && !containZero) {
    return "--:--";
  }
  const int seconds = TruncateToInt(static_cast<double>(_second));
  const int minutes = seconds / 60;
  const int rest = seconds - 60 * minutes;
  // Below 600 seconds the minutes have one digit and need the leading zero. Hours are not split
  // off: 3600 gives "60:00".
  std::string text = seconds < 600 ? "0" : "";
  text += std::to_string(minutes);
  text += ':';
  if (rest <= 9) {
    text += '0';
  }
  text += std::to_string(rest);
  return text;
}

int ToolMgr::RangeWithMax(int min, int max) const {
  if (max < min) {
    return min;
  }
  if (max < INT_MAX) {
    return engine::Random::Range(min, max + 1);
  }
  if (min > INT_MIN) {
    // max + 1 would overflow here, so the range is moved down by one and the result back up. The
    // upper bound of Range is exclusive, so INT_MAX can still come out.
    return engine::Random::Range(min - 1, max) + 1;
  }
  return engine::Random::Range(min, max); // the whole int range: INT_MAX itself is left out
}

int ToolMgr::Lerp(int a, int b, float t) const {
  // Both ends return the integers themselves, since a float cannot hold every int above 16777216.
  // A NaN t passes both tests and ends as 0 in TruncateToInt.
  if (t <= 0.0F) {
    return a;
  }
  if (t >= 1.0F) {
    return b;
  }
  // The difference is taken exactly (an int subtraction could wrap), then everything is single precision.
  const float difference = static_cast<float>(static_cast<long long>(b) - static_cast<long long>(a));
  const float value = static_cast<float>(a) + difference * t;
  return TruncateToInt(static_cast<double>(value));
}

glm::vec3 ToolMgr::GetRotPos(glm::vec3 pos1, glm::vec3 centerPos, float angle, bool yAxis) const {
  // Degrees to radians (pi / 180). Turning (1, 0, 0) by 90 degrees about the origin gives (0, 0,
  // 1) with yAxis and (0, 1, 0) without, up to rounding.
  const float radians = angle * 0.017453292F;
  const float cosA = static_cast<float>(std::cos(static_cast<double>(radians)));
  const float sinA = static_cast<float>(std::sin(static_cast<double>(radians)));
  const float dx = pos1.x - centerPos.x;
  glm::vec3 result = centerPos;
  if (yAxis) {
    const float dz = pos1.z - centerPos.z;
    result.x = dx * cosA - dz * sinA + centerPos.x;
    result.z = dx * sinA + dz * cosA + centerPos.z;
  } else {
    const float dy = pos1.y - centerPos.y;
    result.x = dx * cosA - dy * sinA + centerPos.x;
    result.y = dx * sinA + dy * cosA + centerPos.y;
  }
  return result;
}

namespace {

// Both parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once the caller has returned during the wait.
engine::Routine CallAfter(std::function<void()> callBack, float delayTime) {
  co_await engine::WaitForSeconds(delayTime);
  if (callBack) {
    callBack();
  }
}

} // namespace

// Returns at once, so whatever callBack captures must stay valid until the delay has passed.
void ToolMgr::DelayCallBack(std::function<void()> callBack, float delayTime) const {
  CoDelegator::StartRoutine(CallAfter(std::move(callBack), delayTime));
}

void ToolMgr::ShowRate() const {
  engine::NativeBridge::CallStatic("com.aar.rate.RateUtils", "ShowRate");
  engine::Log::Info("Show Rate");
}

} // namespace game
