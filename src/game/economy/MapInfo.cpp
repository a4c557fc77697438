/*
 * Runs one map's mine: it owns the worker slots, floors, upgrades and product pool, and works out
 * their prices and rates. Update drives the floors and the rock timer until the ore box is full.
 * The per-second income and the rock interval both come from one weighted sum over the workers,
 * and like the area price they are cached: each keeps its value until its Refresh method runs
 * again. Purchases are charged through CurrencyMgr, whose listeners run during the charge, so the
 * order of charge and level change decides what they see.
 */
#include "game/economy/MapInfo.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/SinglePow.h"
#include "game/frame/LocalSave.h"
#include "game/frame/Send.h"
#include "game/sdkbundle/AdManager.h"

namespace game {

namespace {

// The pool of a map holds as many products as ever travelled at once: one per floor at speed 1.
constexpr std::size_t kReservedProducts = 16;

// Seconds of one millstone turn at speed 1.
constexpr float kTurnSeconds = 12.0f;

} // namespace

// The order follows the dependencies: mapMul comes before the area price and the floors, which
// multiply by it, and the income comes last because it reads the upgrades and every worker slot.
// The children receive this map while it is still being built, so whatever they read from it must
// be set by then.
MapInfo::MapInfo(int _id) : id(_id) {
  totalProductList.reserve(kReservedProducts);
  // 2. Stored level and porters.
  const std::string levelKey = std::string(MAP_LEVEL_KEY) + std::to_string(id);
  // Without a stored level, map 1 starts at level 1 and the other maps at 0, which UnlockMap
  // raises to 1.
  m_level = LocalSave::GetIntInRange("MapInfo", levelKey, id == 1 ? 1 : 0, {0, maxLevel});
  const std::string porterKey = std::string(WORKER_NUMBER_KEY) + std::to_string(id);
  m_worker_number = LocalSave::GetIntInRange("MapInfo", porterKey, 0, {0, MaxWorkerNumber});
  // 3. Multiplier and box.
  mapMul = SinglePow(5.0f, static_cast<float>(id - 1));
  RefreshMaxRock();
  // 4. Area price.
  RefreshUnlockNewAreaCost();
  // 5. Upgrades, worker slots, floors; each reads its own key.
  for (const UpgradeType type : {UpgradeType::Add, UpgradeType::Merge, UpgradeType::Income}) {
    upgradeInfoDic.emplace(type, std::make_unique<UpgradeInfo>(type, this));
  }
  for (int poleId = 1; poleId <= MaxPoleCount; ++poleId) {
    std::vector<std::unique_ptr<WorkerInfo>>& slots = workerDic[poleId];
    for (int slotId = 1; slotId <= MaxPoleWorkerCount; ++slotId) {
      slots.push_back(std::make_unique<WorkerInfo>(slotId, this, poleId));
    }
  }
  for (int floorId = 1; floorId <= MaxFloorCount; ++floorId) {
    floorInfoDic.emplace(floorId, std::make_unique<FloorInfo>(floorId, this));
  }
  // 6. Income and rock interval.
  RefreshPerSecondIncome();
  RefreshProductTime();
}

bool MapInfo::IsCurMap() const { return id == MapMgr::Instance().CurMapId(); }

void MapInfo::SetLevel(int value) {
  m_level = value;
  LocalSave::SetInt(std::string(MAP_LEVEL_KEY) + std::to_string(id), value);
}

void MapInfo::SetWorkerNumber(int value) {
  m_worker_number = value;
  LocalSave::SetInt(std::string(WORKER_NUMBER_KEY) + std::to_string(id), value);
}

// ---- per frame ----

void MapInfo::Update(float /*speedMul*/) {
  // 1. A full ore box stops the whole mine.
  if (box.IsFull()) {
    return;
  }
  // 2. Floors, always at speed 1.
  for (auto& [floorId, floor] : floorInfoDic) {
    floor->Update(1.0f);
  }
  // 3. Rocks for the scene.
  UpdateRockTimer();
}

void MapInfo::UpdateRockTimer() {
  // The test comes before the addition, so the rock falls due in the frame after the one that
  // reaches the interval; the excess time is dropped.
  if (curProductTimer < productTime) {
    curProductTimer += engine::Time::DeltaTime();
    return;
  }
  curProductTimer = 0;
  // On other maps the timer keeps restarting, but the interval stays as it was and no rock is
  // sent. Here the interval is recomputed first, so the next wait reflects workers added since the
  // last rock.
  if (IsCurMap()) {
    RefreshProductTime();
    Send::SendMsg(SendType::ProductRock, MsgArgs::Empty());
  }
}

// ---- income ----

double MapInfo::GetWeightedIncome() const {
  const int incomeLevel = GetUpgradeInfo(UpgradeType::Income).Level();
  double sum = 0;
  for (const auto& [poleId, slots] : workerDic) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const WorkerInfo& worker = *slots[i];
      // An empty slot adds nothing but keeps its index, so the factors of the slots behind it do
      // not shift.
      if (worker.Level() < 1) {
        continue;
      }
      // Seven income levels take a slot's factor from 1 to 8, then the pole's next slot starts to
      // rise. At income level 10 the first slot counts 8 times, the second 1 + 10 - 7 = 4 times
      // and later ones once.
      const int lines = std::clamp(1 + incomeLevel - 7 * static_cast<int>(i), 1, 8);
      sum += worker.GetPerSecondIncome() * static_cast<double>(lines);
    }
  }
  return sum;
}

// Stores the sum divided by the seconds of a turn, but returns the undivided sum. A sum of 120
// gives 10 per second at speed 1; a boost of 2 shortens the turn to 6 s and gives 20.
double MapInfo::RefreshPerSecondIncome() {
  const double sum = GetWeightedIncome();
  const float turnSeconds = kTurnSeconds / MapMgr::Instance().BoostSpeed();
  m_perSecondIncome = sum / static_cast<double>(turnSeconds);
  return sum;
}

void MapInfo::RefreshProductTime() {
  const double sum = GetWeightedIncome();
  // The boost is left out here, unlike in the per-second income. On map 2 a sum of 6000 gives 6000
  // / 12 / 5 = 100, hence an interval of 1.2 s.
  const float a = static_cast<float>(sum / 12.0) / mapMul;
  productTime = ProductTimeFor(a, productTime);
}

// The interval falls along four straight pieces that meet at their ends: 2 s at 50, 1.2 s at 100
// and 0.7 s at 350, then down to 0.5 s, reached at 550 and held from there. An income of 25 gives
// 3.5 s. With no income the current interval is kept.
float MapInfo::ProductTimeFor(float a, float current) {
  if (a <= 0.0f) {
    return current;
  }
  if (a <= 50.0f) {
    return std::clamp(5.0f - 0.06f * a, 2.0f, 5.0f);
  }
  if (a <= 100.0f) {
    return std::clamp(2.0f - 0.016f * (a - 50.0f), 1.2f, 2.0f);
  }
  if (a <= 350.0f) {
    return std::clamp(1.2f - 0.002f * (a - 100.0f), 0.7f, 1.2f);
  }
  return std::clamp(0.7f - 0.001f * (a - 350.0f), 0.5f, 0.7f);
}

// ---- workers ----

bool MapInfo::CanAddAnimal() const {
  for (const auto& [poleId, slots] : workerDic) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      // Position i opens at map level i + 1: at level 2 the first two slots of every pole can be
      // filled.
      if (static_cast<int>(i) < m_level && slots[i]->Level() <= 0) {
        return true;
      }
    }
  }
  return false;
}

bool MapInfo::CanMergeAnimal() const {
  std::array<int, WorkerInfo::MaxLevel + 1> counts{};
  for (const auto& [poleId, slots] : workerDic) {
    for (const auto& slot : slots) {
      const int level = slot->Level();
      // Empty slots do not count, nor do workers already at maxArcherLevel, which have no higher
      // level to merge into.
      if (level < 1 || level > maxArcherLevel - 1) {
        continue;
      }
      if (++counts[static_cast<std::size_t>(level)] >= 3) {
        return true;
      }
    }
  }
  return false;
}

WorkerInfo* MapInfo::GetEmptySlot() const {
  // Rows form the outer loop, so each pole gets its first worker before any gets a second. The
  // smaller bound keeps the row inside a pole's slots whatever the map level is.
  for (int row = 0; row < std::min(m_level, MaxPoleWorkerCount); ++row) {
    for (const auto& [poleId, slots] : workerDic) {
      WorkerInfo& slot = *slots[static_cast<std::size_t>(row)];
      if (slot.Level() <= 0) {
        return &slot;
      }
    }
  }
  return nullptr;
}

WorkerInfo* MapInfo::AddWorker() {
  WorkerInfo* slot = GetEmptySlot();
  // With no free open slot nothing changes and the caller gets nullptr.
  if (slot != nullptr) {
    slot->SetLevel(slot->Level() + 1);
  }
  return slot;
}

MapInfo::MergeResult MapInfo::Merge(std::span<WorkerInfo* const> workers) {
  MILLSTONE_ASSERT(!workers.empty(), "a merge needs its workers: pass the three to merge");
  // Read before the workers are cleared below. Only the first worker's level is used, so the
  // caller must pass workers of equal level: three of level 4 become one of level 5 and bring 5
  // diamonds.
  const int level = workers[0]->Level() + 1;
  for (WorkerInfo* worker : workers) {
    worker->ClearAnimal();
  }
  // Searched after the clearing, so the merged worker goes to the frontmost free slot, which need
  // not be one of those passed in.
  WorkerInfo* slot = GetEmptySlot();
  if (slot == nullptr) {
    slot = workers[0];
  }
  slot->SetLevel(level);
  CurrencyMgr& wallet = CurrencyMgr::Instance();
  wallet.SetDiamond(wallet.Diamond() + level);
  return {slot, level};
}

WorkerInfo& MapInfo::GetWorkerInfo(int poleId, int slotId) const {
  // Slot ids count from 1 and positions from 0; a slot id outside the range throws
  // std::out_of_range.
  return *workerDic.at(poleId).at(static_cast<std::size_t>(slotId - 1));
}

UpgradeInfo& MapInfo::GetUpgradeInfo(UpgradeType type) const { return *upgradeInfoDic.at(type); }

// ---- new area ----

double MapInfo::GetUnlockNewAreaCost() const {
  // On map 2 the steps cost 10000 and, at level 2, 250000.
  const double basePrice = m_level == 2 ? 50000.0 : 2000.0; // level 1 and any other level: 2000
  return basePrice * static_cast<double>(mapMul);
}

bool MapInfo::GetCanUnlockNewArea() const {
  return CurrencyMgr::Instance().Gold() >= unlockNewAreaCost && m_level < maxLevel;
}

void MapInfo::UnlockNewArea() {
  if (!GetCanUnlockNewArea()) {
    return;
  }
  CurrencyMgr& wallet = CurrencyMgr::Instance();
  wallet.SetGold(wallet.Gold() - unlockNewAreaCost);
  SetLevel(m_level + 1);
  // The price depends on the level, so it is renewed after the level rises and before listeners of
  // UnlockNewArea can read it.
  RefreshUnlockNewAreaCost();
  Send::SendMsg(SendType::UnlockNewArea, MsgArgs::Empty());
  AdManager::Instance().ShowInterstitialAD();
  if (const MapViews& views = MapMgr::Instance().Views(); views.areaUnlocked) {
    views.areaUnlocked();
  }
}

// ---- floors ----

FloorInfo& MapInfo::GetFloorInfo(int floorId) const { return *floorInfoDic.at(floorId); }

// Gives the first floor still locked, the next one to open, or nullptr when none is left.
FloorInfo* MapInfo::GetLastFloor() const {
  for (const auto& [floorId, floor] : floorInfoDic) {
    if (floor->Level() == 0) {
      return floor.get();
    }
  }
  return nullptr;
}

int MapInfo::GetLastID() const {
  const FloorInfo* floor = GetLastFloor();
  // MaxFloorCount is returned both when that floor is the next to open and when all are open, so
  // the id alone does not tell these cases apart.
  return floor != nullptr ? floor->Id() : MaxFloorCount;
}

double MapInfo::GetUnlockNewFloorCost() const {
  const FloorInfo* floor = GetLastFloor();
  // With all floors open the price is 0, so a balance of 0 or more passes GetCanUnlockNewFloor;
  // UnlockNewFloor then does nothing.
  return floor != nullptr ? floor->GetUnlockCost() : 0.0;
}

bool MapInfo::GetCanUnlockNewFloor() const { return CurrencyMgr::Instance().Gold() >= GetUnlockNewFloorCost(); }

void MapInfo::UnlockNewFloor() {
  if (FloorInfo* floor = GetLastFloor()) {
    floor->Unlock();
  }
}

// ---- map unlock ----

bool MapInfo::GetCanUnlockMap() const { return CurrencyMgr::Instance().Gold() >= unlockMapCost; }

// Tests nothing, so the caller asks GetCanUnlockMap first. The level rises before the charge, so
// GoldChange listeners already see the new level.
void MapInfo::UnlockMap() {
  SetLevel(m_level + 1);
  CurrencyMgr& wallet = CurrencyMgr::Instance();
  wallet.SetGold(wallet.Gold() - unlockMapCost);
}

// ---- porters ----

double MapInfo::GetPorterCost() const {
  // Priced by the porters already hired; on map 1 the first is free and the next cost 3000, 12000
  // and 24000.
  const int n = m_worker_number;
  if (n <= 0) {
    return 0;
  }
  if (n == 1) {
    return static_cast<double>(mapMul * 3000.0f);
  }
  return static_cast<double>(SinglePow(2.0f, static_cast<float>(n - 1)) * 6000.0f * mapMul);
}

bool MapInfo::CanAddPorter() const {
  return CurrencyMgr::Instance().Gold() >= GetPorterCost() && m_worker_number < MaxWorkerNumber;
}

void MapInfo::AddPorter() {
  if (!CanAddPorter()) {
    return;
  }
  CurrencyMgr& wallet = CurrencyMgr::Instance();
  // Charged before the number rises, since the price is computed from that number.
  wallet.SetGold(wallet.Gold() - GetPorterCost());
  SetWorkerNumber(m_worker_number + 1);
  RefreshMaxRock();
  Send::SendMsg(SendType::PorterNumberChange, MsgArgs::Empty());
  // The number already includes the new porter, so the first, free one brings no ad.
  if (m_worker_number >= 2) {
    AdManager::Instance().ShowInterstitialAD();
  }
}

// ---- product pool ----

ProductInfo& MapInfo::GetProductInfo() {
  for (const auto& product : totalProductList) {
    if (product->State() == ItemState::None) {
      return *product;
    }
  }
  // Each product has its own allocation, so the pointers held by the floors stay valid when this
  // vector grows.
  totalProductList.push_back(std::make_unique<ProductInfo>("Product_" + std::to_string(m_sid)));
  // Starts again at 0 before the int could overflow.
  m_sid = m_sid >= INT_MAX - 1 ? 0 : m_sid + 1;
  return *totalProductList.back();
}

} // namespace game
