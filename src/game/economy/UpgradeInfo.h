// UpgradeInfo: one of a map's three upgrade counters: Add (buy a level-1 worker), Merge (merge three workers of
// one level into one of the next) and Income (activate more income lines). Each counts how often it was bought.
//
// Owned by its MapInfo (which creates them in the order Add, Merge, Income); the map pointer is not owned. The
// level is stored as an int under "Upgrade_Level_{0}_{1}" (type name, map id: Upgrade_Level_Income_2), 0 when
// absent, written on every Upgrade and SetLevel. A stored level outside 0 ... MaxLevelOf(type) is brought to
// the nearer end with a warning and written back (LocalSave::GetIntInRange).
//
// The highest levels are what the game's rules can reach: Income stops at 21; every Add puts a level-1 worker
// into a slot and a merge keeps the number of level-1 workers it stands for, so the 24 slots at level 9
// (3^8 each) hold at most 157464 Adds; a merge takes two workers away, so there are at most (157464 - 24) / 2
// = 78720 merges. Within these levels the integer factors of the prices cannot overflow; the float prices
// reach infinity well before (Add from about level 25000, Merge from about 7600), a price no gold pays.
//
// Price at level L, every step in single precision, widened to double, then times mapMul:
//   Add      1.003^L * (20 * L)        0, 20.06, 40.24, 60.54 ... (the first worker is free)
//   Merge    50 + 1.01^L * (70 * L)    50, 120.70, 192.81 ...
//   Income   20 + 1.11^L * (50 * L)    20, 75.50, 143.21 ...
// CanUpgrade: Add -> the map has a free usable slot; Merge -> three workers of one level below 9 exist;
// Income -> L < 21 (21 lights every income line). Upgrade(isFree) checks nothing: the buttons test
// CanUpgrade() and, when paying, CostEnough(). It takes the price unless free, raises the level and sends
// UpgradeInfoChange {UpgradeType}; the scene then adds or merges workers and MapMgr recomputes the income.
// The run's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "game/frame/TableEnum.h"

namespace game {

class MapInfo;

enum class UpgradeType : std::int32_t { Add = 0, Merge = 1, Income = 2 };

template <> struct TableEnum<UpgradeType> {
  static constexpr std::string_view TypeName = "UpgradeType";
  static constexpr std::array<std::pair<std::string_view, UpgradeType>, 3> Members = {
      {{"Add", UpgradeType::Add}, {"Merge", UpgradeType::Merge}, {"Income", UpgradeType::Income}}};
};

class UpgradeInfo {
public:
  static constexpr std::string_view UPGRADE_LEVEL_KEY = "Upgrade_Level_{0}_{1}";
  static constexpr int MaxIncomeLevel = 21;
  static constexpr int MaxAddLevel = 24 * 6561;                // every slot at level 9
  static constexpr int MaxMergeLevel = (MaxAddLevel - 24) / 2; // two workers fewer per merge
  [[nodiscard]] static int MaxLevelOf(UpgradeType type);

  UpgradeInfo(UpgradeType _type, MapInfo* _info);
  UpgradeInfo(const UpgradeInfo&) = delete;
  UpgradeInfo& operator=(const UpgradeInfo&) = delete;

  [[nodiscard]] bool CanUpgrade() const;
  [[nodiscard]] bool CostEnough() const; // gold >= GetCost()
  void Upgrade(bool isFree);
  [[nodiscard]] double GetCost() const;

  [[nodiscard]] const std::string& GetSaveKey() const { return m_saveKey; }
  [[nodiscard]] int Level() const { return m_level; }
  void SetLevel(int value); // stores and writes; no message
  [[nodiscard]] UpgradeType Type() const { return type; }

private:
  UpgradeType type;
  MapInfo* mapInfo;
  std::string m_saveKey;
  int m_level = 0;
};

} // namespace game
