/*
 * Keeps one purchase counter and derives its price from it. The constructor builds the save key
 * and loads the level, GetCost turns level and type into a price, and Upgrade charges that price
 * before raising the level and announcing it.
 */
#include "game/economy/UpgradeInfo.h"

#include <array>

#include "engine/core/Log.h"
#include "game/data/TextFormat.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapInfo.h"
#include "game/economy/SinglePow.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"

namespace game {

UpgradeInfo::UpgradeInfo(UpgradeType _type, MapInfo* _info) : type(_type), mapInfo(_info) {
  // The map's id must already be set, since it becomes part of the key.
  const std::array<std::string, 2> args = {TableEnumName(type), std::to_string(mapInfo->Id())};
  m_saveKey = FormatComposite(UPGRADE_LEVEL_KEY, args);
  const int stored = LocalSave::GetInt(m_saveKey, 0);
  m_level = stored < 0 ? 0 : stored;
  if (m_level != stored) {
    engine::Log::Warning("UpgradeInfo: the stored \"" + m_saveKey + "\" is " + std::to_string(stored) +
                         ", below 0; the upgrade plays at level 0");
  }
}

void UpgradeInfo::SetLevel(int value) {
  m_level = value;
  LocalSave::SetInt(m_saveKey, value);
}

bool UpgradeInfo::CanUpgrade() const {
  switch (type) {
  case UpgradeType::Add: return mapInfo->CanAddAnimal();
  case UpgradeType::Merge: return mapInfo->CanMergeAnimal();
  case UpgradeType::Income: return m_level < MaxIncomeLevel;
  }
  return true;
}

bool UpgradeInfo::CostEnough() const { return CurrencyMgr::Instance().Gold() >= GetCost(); }

void UpgradeInfo::Upgrade(bool isFree) {
  if (!isFree) {
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    // Must run before SetLevel: GetCost reads m_level, so afterwards it would charge the next
    // level's price.
    wallet.SetGold(wallet.Gold() - GetCost());
  }
  SetLevel(m_level + 1);
  // Listeners run inside this call and already see the new level and price.
  Send::SendMsg(SendType::UpgradeInfoChange, {type});
}

double UpgradeInfo::GetCost() const {
  const int level = m_level;
  const float exponent = static_cast<float>(level);
  float cost = 20.0f;
  switch (type) {
  case UpgradeType::Add: cost = SinglePow(1.003f, exponent) * static_cast<float>(20 * level); break;
  case UpgradeType::Merge: cost = 50.0f + SinglePow(1.01f, exponent) * static_cast<float>(70 * level); break;
  // At level 3: 1.11^3 = 1.367631, times 150 is about 205.14, plus 20 gives 225.14.
  case UpgradeType::Income: cost = 20.0f + SinglePow(1.11f, exponent) * static_cast<float>(50 * level); break;
  }
  // The map's factor is applied in double, after the float rounding above.
  return static_cast<double>(cost) * static_cast<double>(mapInfo->MapMul());
}

} // namespace game
