/*
 * Counts and prices one map's purchases of one upgrade type. The price is worked out afresh from
 * the level in memory, so nothing but that level is saved. CanUpgrade asks the map about room or
 * mergeable workers for Add and Merge, while Income depends on its own level.
 */
#include "game/economy/UpgradeInfo.h"

#include <array>
#include <cstdint>

#include "game/data/TextFormat.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapInfo.h"
#include "game/economy/SinglePow.h"
#include "game/economy/WorkerInfo.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"

namespace game {

namespace {

constexpr int kSlots = MapInfo::MaxPoleCount * MapInfo::MaxPoleWorkerCount;
// Eight triplings lead from level 1 to level 9: 3, 9, 27 and so on up to 6561.
constexpr int kWorkersInTopLevel = [] {
  int count = 1;
  for (int level = 1; level < WorkerInfo::MaxLevel; ++level) {
    count *= 3;
  }
  return count;
}();
static_assert(UpgradeInfo::MaxAddLevel == kSlots * kWorkersInTopLevel, "Adds: every slot holds a top-level worker");
static_assert(UpgradeInfo::MaxMergeLevel == (UpgradeInfo::MaxAddLevel - kSlots) / 2, "merges: two workers fewer each");

// A price's integer factor (20 * L, 70 * L, 50 * L) in 64 bits: the same float as the 32-bit product where
// that does not overflow.
float Factor(int perLevel, int level) { return static_cast<float>(std::int64_t{perLevel} * level); }

} // namespace

int UpgradeInfo::MaxLevelOf(UpgradeType type) {
  switch (type) {
  case UpgradeType::Add: return MaxAddLevel;
  case UpgradeType::Merge: return MaxMergeLevel;
  case UpgradeType::Income: return MaxIncomeLevel;
  }
  return 0;
}

UpgradeInfo::UpgradeInfo(UpgradeType _type, MapInfo* _info) : type(_type), mapInfo(_info) {
  // The map's id must already be set here. Type name and id form the save key, so renaming a table
  // entry or swapping the two would lose stored levels.
  const std::array<std::string, 2> args = {TableEnumName(type), std::to_string(mapInfo->Id())};
  m_saveKey = FormatComposite(UPGRADE_LEVEL_KEY, args);
  m_level = LocalSave::GetIntInRange("UpgradeInfo", m_saveKey, 0, {0, MaxLevelOf(type)});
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
    // Pay before raising the level, because GetCost reads it: the second Add on a map with
    // multiplier 1 costs 20.06, not the 40.24 of the level after.
    wallet.SetGold(wallet.Gold() - GetCost());
  }
  SetLevel(m_level + 1);
  // Sent last, so listeners find the new level saved and the gold already taken.
  Send::SendMsg(SendType::UpgradeInfoChange, {type});
}

double UpgradeInfo::GetCost() const {
  const int level = m_level;
  const float exponent = static_cast<float>(level);
  float cost = 20.0f;
  switch (type) {
  case UpgradeType::Add: cost = SinglePow(1.003f, exponent) * Factor(20, level); break;
  case UpgradeType::Merge: cost = 50.0f + SinglePow(1.01f, exponent) * Factor(70, level); break;
  case UpgradeType::Income: cost = 20.0f + SinglePow(1.11f, exponent) * Factor(50, level); break;
  }
  // The multiplier is applied after widening, in double; for Income at level 1, 20 + 1.11 * 50 =
  // 75.5 comes first.
  return static_cast<double>(cost) * static_cast<double>(mapInfo->MapMul());
}

} // namespace game
