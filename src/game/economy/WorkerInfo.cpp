/*
 * Loads and saves one slot's level and turns it into the gold of a pass, which PayPass adds to the
 * wallet.
 */
#include "game/economy/WorkerInfo.h"

#include <array>

#include "game/data/TextFormat.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapInfo.h"
#include "game/economy/MapMgr.h"
#include "game/economy/SinglePow.h"
#include "game/frame/LocalSave.h"

namespace game {

WorkerInfo::WorkerInfo(int _id, MapInfo* _mapInfo, int _poleId) : id(_id), poleId(_poleId), mapInfo(_mapInfo) {
  // The order is map, pole, slot: slot 1 on pole 2 of map 1 reads Animal_Key_1_2_1.
  const std::array<std::string, 3> args = {std::to_string(mapInfo->Id()), std::to_string(poleId), std::to_string(id)};
  m_saveKey = FormatComposite(ANIMAL_KEY, args);
  m_level = LocalSave::GetIntInRange("WorkerInfo", m_saveKey, 0, {0, MaxLevel});
}

void WorkerInfo::SetLevel(int value) {
  m_level = value;
  LocalSave::SetInt(m_saveKey, value);
}

double WorkerInfo::GetPerSecondIncome() const {
  // Meant for levels 1 and up: an empty slot would give 5^-1 = 0.2 times the multiplier, not 0.
  const float income = SinglePow(5.0f, static_cast<float>(m_level - 1)) * mapInfo->MapMul();
  return static_cast<double>(income);
}

double WorkerInfo::PayPass() const {
  const double earn = GetPerSecondIncome();
  CurrencyMgr& wallet = CurrencyMgr::Instance();
  wallet.SetGold(wallet.Gold() + earn * MapMgr::Instance().IncomeBoostMul());
  return earn;
}

} // namespace game
