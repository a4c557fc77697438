// CurrencyMgr: the wallet, the one owner of the player's gold and diamonds (a Singleton).
//
// Both balances are doubles with no bounds and no rounding: prices are fractional single-precision results
// widened to double (UpgradeInfo, FloorInfo, MapInfo) and balances outgrow 32 bits. Every assignment, also one
// that leaves the value as it was, writes the balance's text under its key and then sends its change message:
//   SetGold(v)     "Gold"    = DoubleToText(v), then GoldChange    {double v - old, double v}
//   SetDiamond(v)  "Diamond" = DoubleToText(v), then DiamondChange {double v - old, double v}
// Listeners run inside the setter, so a caller sees the views refreshed when it returns. The wallet has no
// rules: callers test affordability and compute the new balance (SetGold(Gold() - price)), except one: a
// balance that is NaN or infinite (a price or a payout past the double's range) is refused, with one error per
// balance and run; the balance, its key and the views stay as they were, so no such value reaches the store.
//
// Order: Init() once at start-up (Launch: after GradeMgr, before MapMgr) reads both balances: "Gold" with
// "180" when absent, "Diamond" with "0"; a stored text that is no number, or one that is NaN, infinite or
// negative, reads 0 (with a warning naming the key and the text); a number stored as an int or a float reads
// as its text (LocalSave). Init sends nothing. The run's thread only.
#pragma once

#include <string_view>

#include "game/frame/Singleton.h"

namespace game {

class CurrencyMgr : public Singleton<CurrencyMgr> {
public:
  static constexpr std::string_view GOLD = "Gold";
  static constexpr std::string_view DIAMOND = "Diamond";

  void Init();
  void Clear() {}

  [[nodiscard]] double Gold() const { return m_gold; }
  void SetGold(double value);
  [[nodiscard]] double Diamond() const { return m_diamond; }
  void SetDiamond(double value);

private:
  friend class Singleton<CurrencyMgr>;
  CurrencyMgr() = default;

  static double LoadAmount(std::string_view key, std::string_view defaultText);
  // False (with the run's first error for that balance) when `value` is no finite amount.
  static bool Accepts(std::string_view key, double value, bool& reported);

  double m_gold = 0;
  double m_diamond = 0;
  bool m_goldRefusalReported = false;
  bool m_diamondRefusalReported = false;
};

} // namespace game
