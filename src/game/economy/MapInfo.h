// MapInfo: the whole economy of one map (mine): its level (worker rings open), its porters, its 8 x 3 worker
// slots, its 5 floors, its 3 upgrade counters, its ore-product pool, the fill counters of its ore box, its
// income per second and the timer that makes ore rocks for the scene.
//
// Ownership: MapMgr owns the maps (one per id, for the life of the run's MapMgr); a map owns its slots, floors,
// upgrades and products, which keep a pointer back to it, so a map never moves. Construction, in order: the
// stored level ("Map_Level_" + id: 1 for map 1 when absent, 0 for other maps) and porters ("Worker_Number_" +
// id, 0); mapMul = 5^(id - 1) in single precision; box capacity 15 + 5 * porters; the area price; the upgrades
// Add, Merge, Income; poles 1 ... 8 with slots 1 ... 3; floors 1 ... 5 (each reads its own key); then
// RefreshPerSecondIncome() and RefreshProductTime(). A stored level outside 0 ... 3 or a porter count outside
// 0 ... 5 is brought to the nearer end with a warning and written back (LocalSave::GetIntInRange).
//
// Per frame (Update, from MapMgr for every map, shown or not):
//   1. the ore box is full (rockNumber + waitNumber >= MaxRockNumber): nothing moves this frame;
//   2. every floor in id order steps at speed 1;
//   3. the rock timer: below ProductTime it adds the frame time (not scaled by the speed factor); once there
//      it restarts at 0 and, on the current map only, recomputes ProductTime and sends ProductRock. The frame
//      that finds it expired adds no time.
//
// Income: S = sum over the filled slots of the worker's pay per pass times the income lines its slot passes,
// clamp(1 + L - 7 * i, 1, 8) with L the Income level and i the slot index 0 ... 2. PerSecondIncome =
// S / (12 / boostSpeed) (a millstone turn takes 12 s at speed 1). ProductTime follows a = S / 12 / mapMul
// piecewise from 5 s down to 0.5 s (RefreshProductTime), the same on both maps for the same workers.
//
// Purchases: UnlockNewArea and AddPorter refuse silently when their test fails; UnlockNewFloor and UnlockMap
// check nothing (their windows test GetCanUnlockNewFloor / GetCanUnlockMap first).
//
// Workers: the map decides and writes, the scene shows. AddWorker chooses the slot and writes its level;
// Merge empties three slots, fills one with the next level and pays its diamonds; a pass over an income line
// is paid by the worker's own model (WorkerInfo::PayPass). The ore box is one OreBox whose steps the scene
// takes as its rocks move. None of the box, the rock timer or the product pool is stored. The run's thread only.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/economy/FloorInfo.h"
#include "game/economy/OreBox.h"
#include "game/economy/ProductInfo.h"
#include "game/economy/UpgradeInfo.h"
#include "game/economy/WorkerInfo.h"

namespace game {

class MapInfo {
public:
  static constexpr int MaxPoleCount = 8;
  static constexpr int MaxPoleWorkerCount = 3;
  static constexpr int MaxFloorCount = 5;
  static constexpr int MaxWorkerNumber = 5; // porters
  static constexpr std::string_view MAP_LEVEL_KEY = "Map_Level_";
  static constexpr std::string_view WORKER_NUMBER_KEY = "Worker_Number_";

  explicit MapInfo(int _id);
  MapInfo(const MapInfo&) = delete;
  MapInfo& operator=(const MapInfo&) = delete;

  // `speedMul` (MapMgr's speed factor) plays no part in the map's own rules: floors always run at speed 1.
  void Update(float speedMul);

  [[nodiscard]] bool IsCurMap() const; // this map is the one on screen (MapMgr::CurMapId)

  [[nodiscard]] int Id() const { return id; }
  [[nodiscard]] float MapMul() const { return mapMul; }
  [[nodiscard]] int MaxLevel() const { return maxLevel; }
  [[nodiscard]] int Level() const { return m_level; }
  void SetLevel(int value); // stores and writes; no message
  [[nodiscard]] int WorkerNumber() const { return m_worker_number; }
  void SetWorkerNumber(int value); // stores and writes; no message

  // Income and rocks.
  [[nodiscard]] double PerSecondIncome() const { return m_perSecondIncome; }
  void SetPerSecondIncome(double value) { m_perSecondIncome = value; }
  double RefreshPerSecondIncome(); // recomputes PerSecondIncome at MapMgr's speed factor; returns S
  void RefreshProductTime();
  // The rock interval for a = S / 12 / mapMul, in single precision; `current` when a <= 0 (no workers).
  [[nodiscard]] static float ProductTimeFor(float a, float current);
  [[nodiscard]] float ProductTime() const { return productTime; }
  [[nodiscard]] float CurProductTimer() const { return curProductTimer; }

  // Workers.
  [[nodiscard]] bool CanAddAnimal() const;   // a usable slot (slot number <= map level) is empty
  [[nodiscard]] bool CanMergeAnimal() const; // three workers of one level 1 ... 8, anywhere on the map
  // The slot a new worker goes to: row by row across the poles (row 1 of poles 1 ... 8, then row 2, ...),
  // within the open rows (row n opens at map level n); null when every usable slot is taken.
  [[nodiscard]] WorkerInfo* GetEmptySlot() const;
  // A new worker of level 1 in GetEmptySlot() (its key written); the slot, or null when there is none. The
  // caller shows it and sends AnimalChange.
  WorkerInfo* AddWorker();
  // Three workers of one level become one of the next: the three slots are emptied (in the order given),
  // the new worker goes to GetEmptySlot() (which may be one of the three) or, failing that, the first of
  // them, and the player gets as many diamonds as its level. Every key is written in that order.
  struct MergeResult {
    WorkerInfo* slot = nullptr;
    int level = 0;
  };
  MergeResult Merge(std::span<WorkerInfo* const> workers);
  // Slot `slotId` 1 ... 3 of pole `poleId` 1 ... 8.
  [[nodiscard]] WorkerInfo& GetWorkerInfo(int poleId, int slotId) const;
  // Pole id -> that pole's slots in slot order.
  [[nodiscard]] const std::map<int, std::vector<std::unique_ptr<WorkerInfo>>>& WorkerDic() const { return workerDic; }
  [[nodiscard]] UpgradeInfo& GetUpgradeInfo(UpgradeType type) const;
  [[nodiscard]] int MaxArcherLevel() const { return maxArcherLevel; }

  // New area (map level): 2000 then 50000, times mapMul.
  [[nodiscard]] double GetUnlockNewAreaCost() const;
  [[nodiscard]] double UnlockNewAreaCost() const { return unlockNewAreaCost; }
  [[nodiscard]] bool GetCanUnlockNewArea() const; // gold >= the price and level < 3
  [[nodiscard]] bool IsMax() const { return m_level >= maxLevel; }
  // Gold - price, level + 1, the next price, UnlockNewArea, then an interstitial, the camera's limits and the
  // main window's hint (MapViews.areaUnlocked).
  void UnlockNewArea();
  void RefreshUnlockNewAreaCost() { unlockNewAreaCost = GetUnlockNewAreaCost(); }

  // Floors open in id order.
  [[nodiscard]] FloorInfo& GetFloorInfo(int floorId) const; // 1 ... 5
  [[nodiscard]] FloorInfo* GetLastFloor() const;            // the first locked floor; null when all are open
  [[nodiscard]] int GetLastID() const;                      // its id, 5 when all are open
  [[nodiscard]] double GetUnlockNewFloorCost() const;       // 0 when all are open
  [[nodiscard]] bool GetCanUnlockNewFloor() const;          // gold >= that price
  void UnlockNewFloor();                                    // Unlock() on the first locked floor, if any

  // The map itself (8000000 gold on every map).
  [[nodiscard]] double UnlockMapCost() const { return unlockMapCost; }
  [[nodiscard]] bool GetCanUnlockMap() const;
  void UnlockMap(); // level + 1, then gold - the price

  // Porters: 0, 3000, 12000, 24000, 48000 times mapMul.
  [[nodiscard]] double GetPorterCost() const;
  [[nodiscard]] bool CanAddPorter() const; // gold >= the price and fewer than 5
  [[nodiscard]] bool IsPorterMax() const { return m_worker_number >= MaxWorkerNumber; }
  // Gold - price, porters + 1, capacity, PorterNumberChange, an interstitial from the second porter on.
  void AddPorter();
  void RefreshMaxRock() { box.SetCapacity(5 * m_worker_number + 15); }

  // The ore box: the scene moves each rock through its steps (OreBox.h); the map reads it to stop the mine.
  [[nodiscard]] OreBox& Box() { return box; }
  [[nodiscard]] const OreBox& Box() const { return box; }
  [[nodiscard]] bool IsRockMax() const { return box.IsFull(); }
  [[nodiscard]] bool IsBoxRockMax() const { return box.IsFull(); }
  [[nodiscard]] std::string GetRockNumberDesc() const { return box.Describe(); } // "7/20"
  [[nodiscard]] int RockNumber() const { return box.InBox(); }
  [[nodiscard]] int WaitNumber() const { return box.Waiting(); }
  [[nodiscard]] int FlyNumber() const { return box.Flying(); }
  [[nodiscard]] int GetMaxRockNumber() const { return box.Capacity(); }

  // The product pool: the first idle product, or a new one named "Product_" + SID (see ProductInfo.h).
  ProductInfo& GetProductInfo();
  [[nodiscard]] int SID() const { return m_sid; }
  [[nodiscard]] const std::vector<std::unique_ptr<ProductInfo>>& TotalProductList() const { return totalProductList; }

private:
  [[nodiscard]] double GetWeightedIncome() const; // S
  void UpdateRockTimer();

  int id;
  int maxLevel = 3;
  OreBox box; // capacity 15 + 5 * porters
  float mapMul = 1;
  int m_sid = 0;
  std::vector<std::unique_ptr<ProductInfo>> totalProductList;
  int m_level = 0;
  int m_worker_number = 0;
  std::map<int, std::vector<std::unique_ptr<WorkerInfo>>> workerDic;
  std::map<int, std::unique_ptr<FloorInfo>> floorInfoDic;
  std::map<UpgradeType, std::unique_ptr<UpgradeInfo>> upgradeInfoDic;
  double m_perSecondIncome = 0;
  float curProductTimer = 0; // seconds
  float productTime = 5.0f;  // seconds between two rocks, 0.5 ... 5
  double unlockNewAreaCost = 0;
  double unlockMapCost = 8000000;
  int maxArcherLevel = 9;
};

} // namespace game
