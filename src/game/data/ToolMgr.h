// ToolMgr: the short texts of amounts and times that every label shows, and small numeric helpers (a Singleton).
//
//   ACNum(1234)        "1.23K"   amounts of 1000 or more are divided by 1000 until below 1000 and get the unit
//   ACNum(123456)      "123.5K"  suffix of the units table (RefUnits, loaded at start-up): the row with key
//   ACNum(100000)      "100K"    n - 1 names 1000^n. Below 100 two decimals, from 100 one decimal when the
//   ACNum(999)         "999"     first decimal digit is not 0; trailing zeros and a bare point are dropped.
//   ACNum(999, true)   "999.0"   Below 1000 the amount shows plain, with one decimal when getFloat.
//   ACNumToRound(1234.5)  "1K"   the same division, the quotient as a whole number.
//   GetTimeDesc(75)    "01:15"   minutes and seconds of a count-down; "--:--" for 0 unless containZero.
// All rounding is half away from zero on the amount's 15 significant digits (NumberText's FormatFixed), and
// the texts never depend on the process locale. Every caller passes unitCount 3 (threshold 1000).
//
// An amount beyond the last unit row shows without a suffix. Amounts that are not finite (a broken balance)
// show as "NaN", "Infinity" or "-Infinity" rather than looping or being cut short.
#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "game/frame/Singleton.h"

namespace game {

class ToolMgr : public Singleton<ToolMgr> {
public:
  ToolMgr() = default;

  [[nodiscard]] std::string ACNum(double num, bool getFloat = false, int unitCount = 3) const;
  [[nodiscard]] std::string ACNumToRound(double num, int unitCount = 3) const;
  // The suffix for `Units` divisions by 1000: the Part of units row Units - 1; empty for 0, for a count the
  // table has no unit for, and (after the lookup's error) for a missing row.
  [[nodiscard]] std::string GetUnit(int Units) const;
  // The suffix alone for an amount above 1000 (dividing while the quotient is above 1000); empty otherwise.
  [[nodiscard]] std::string GetNumToUnit(double num) const;
  [[nodiscard]] std::string GetTimeDesc(float _second, bool containZero = false) const;

  // A uniformly random integer from min to max, both included (the game's seeded random source); min when
  // max < min.
  [[nodiscard]] int RangeWithMax(int min, int max) const;
  // a for t <= 0, b for t >= 1, else a + (b - a) * t in single precision, truncated toward zero.
  [[nodiscard]] int Lerp(int a, int b, float t) const;
  // pos1 turned by `angle` degrees about centerPos, in the x-z plane (yAxis) or the x-y plane; the third
  // coordinate is the centre's.
  [[nodiscard]] glm::vec3 GetRotPos(glm::vec3 pos1, glm::vec3 centerPos, float angle, bool yAxis) const;

  // Calls callBack once, delayTime seconds of scaled game time from now (a routine on CoDelegator; it
  // cannot be cancelled).
  void DelayCallBack(std::function<void()> callBack, float delayTime) const;
  // Asks the phone's store review screen to open, then logs "Show Rate".
  void ShowRate() const;
};

} // namespace game
