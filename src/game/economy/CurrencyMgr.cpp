/*
 * Loads the two balances from their stored text and takes later changes through one path: refuse a
 * non-finite value, update the field, write the key, then tell the listeners. A stored negative
 * reads as 0, while the setters leave the sign to their callers.
 */
#include "game/economy/CurrencyMgr.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "game/frame/LocalSave.h"
#include "game/frame/NumberText.h"
#include "game/frame/Send.h"

namespace game {

void CurrencyMgr::Init() {
  m_gold = LoadAmount(GOLD, "180");
  m_diamond = LoadAmount(DIAMOND, "0");
}

double CurrencyMgr::LoadAmount(std::string_view key, std::string_view defaultText) {
  const std::string text = LocalSave::GetString(key, defaultText);
  const double value = ParseStoredAmount(text);
  // A result of 0 can mean a stored "0" or unreadable text; parsing a second time tells them
  // apart, so that a real 0 gives no warning.
  if (value == 0.0 && !TryParseDouble(text).has_value()) {
    engine::Log::Warning("CurrencyMgr.Init: the stored \"" + std::string(key) + "\" is \"" +
                         engine::Log::Excerpt(text) +
                         "\", which is not a number; the balance starts at 0 and is stored anew at its next change");
  }
  if (!std::isfinite(value) || value < 0) {
    engine::Log::Warning("CurrencyMgr.Init: the stored \"" + std::string(key) + "\" is \"" +
                         engine::Log::Excerpt(text) +
                         "\", which is no balance (a balance is a finite amount of 0 or more); the balance starts at 0 "
                         "and is stored anew at its next change");
    return 0.0;
  }
  return value;
}

bool CurrencyMgr::Accepts(std::string_view key, double value, bool& reported) {
  if (std::isfinite(value)) {
    return true;
  }
  // The flag belongs to one balance, so a refused gold amount does not silence the first error for
  // diamonds.
  if (!reported) {
    reported = true;
    engine::Log::Error("CurrencyMgr: a new \"" + std::string(key) + "\" of " + DoubleToText(value) +
                       " is no amount; the balance keeps its value (further refusals this run are not logged)");
  }
  return false;
}

void CurrencyMgr::SetGold(double value) {
  if (!Accepts(GOLD, value, m_goldRefusalReported)) {
    return;
  }
  // Kept for the message: from 180, SetGold(150) sends {-30, 150}. The field and the store change
  // before the send, so a listener calling Gold() reads 150.
  const double old = m_gold;
  m_gold = value;
  LocalSave::SetDouble(GOLD, value);
  Send::SendMsg(SendType::GoldChange, {value - old, value});
}

void CurrencyMgr::SetDiamond(double value) {
  if (!Accepts(DIAMOND, value, m_diamondRefusalReported)) {
    return;
  }
  const double old = m_diamond;
  m_diamond = value;
  LocalSave::SetDouble(DIAMOND, value);
  Send::SendMsg(SendType::DiamondChange, {value - old, value});
}

} // namespace game
