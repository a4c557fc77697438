// FloorInfo: one of the five floors (factories) under a map's millstone; it produces ore products on a timer
// and pays its earning in gold when a product reaches the end of its conveyor.
//
// Owned by its MapInfo (which outlives it and drives it); it keeps a pointer back to that map for the map's
// id, its multiplier mapMul (1 on map 1, 5 on map 2), IsCurMap() and the product pool. Floor 1 is the top
// floor. Levels: 0 = locked, 1 ... 25 (MaxLevel); stored as an int under "Floor_Level_Map{0}_{1}" (map id,
// floor id), 0 when absent, written on every change (Unlock, Upgrade, SetLevel). A stored level outside
// 0 ... 25 is brought to the nearer end with a warning and written back (LocalSave::GetIntInRange).
//
//   earn          (10 + level * 10) * 2^(id - 1) * mapMul   the power in single precision, the rest in double
//   unlock cost   0 for floor 1, else 1000 * 2^id           single precision, the same on every map (gold)
//   upgrade cost  id * level * 10                           a 32-bit product (diamonds)
//   per second    earn / productTime                        productTime 3 s
//
// Per frame (Update, called by the map with speed 1 unless its ore box is full):
//   1. a locked floor other than floor 1 does nothing (a locked floor 1 runs, its products pay nothing);
//   2. the production timer (CutDown): every productTime seconds one product from the map's pool goes on
//      this floor's list; the excess time is dropped, so at most one product per frame;
//   3. every product on the list moves (ProductInfo::Update). The list is walked by position with its length
//      read before each step: a product that arrives removes itself, the one behind it moves into its place
//      and is not moved in that frame.
// On the current map only: ProductInfoChange {int floor id} when a product joins or leaves the list,
// FloorEarnCoin {int floor id, double earn} on every payout. Unlock() and Upgrade() check nothing; their
// callers test GetCanUnlockNewFloor() (MapInfo) and CanUpgrade() first. The run's thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class MapInfo;
class ProductInfo;

class FloorInfo {
public:
  static constexpr int MaxLevel = 25;
  static constexpr double BaseEarn = 10.0;
  static constexpr float BASE_PRODUCT_TIME = 3.0f; // seconds between two products
  static constexpr std::string_view FLOOR_LEVEL_KEY = "Floor_Level_Map{0}_{1}";

  // `_id` 1 ... 5; `_mapInfo` is the owning map (not owned). Reads the stored level.
  FloorInfo(int _id, MapInfo* _mapInfo);
  FloorInfo(const FloorInfo&) = delete;
  FloorInfo& operator=(const FloorInfo&) = delete;

  void Update(float speedMul);

  [[nodiscard]] const std::string& GetSaveKey() const { return m_saveKey; }
  [[nodiscard]] int Level() const { return m_level; }
  void SetLevel(int value); // stores and writes; no message

  void GetEarn(); // recomputes earn (see the table above)
  [[nodiscard]] double Earn() const { return earn; }
  [[nodiscard]] double GetUnlockCost() const;
  [[nodiscard]] double GetUpgradeCost() const;
  [[nodiscard]] double GetPerSecondIncome() const;
  // The floor view's model: level 0-4 -> 0, 5-9 -> 1, 10-14 -> 2, 15-24 -> 3, 25 and above -> 4.
  [[nodiscard]] int GetStepLevel() const;
  [[nodiscard]] bool CanUpgrade() const; // below MaxLevel and diamonds >= the upgrade cost
  [[nodiscard]] bool IsMax() const { return m_level >= MaxLevel; }

  // Gold - unlock cost (also 0), level + 1, earn, UnlockNewFloor, analytics "production:{map id}:{floor id}".
  void Unlock();
  // Diamonds - upgrade cost unless free, level + 1, earn, productTime back to 3 s, UpgradeFloor.
  void Upgrade(bool isFree);

  // The production timer: curTime += frame time * mul; when it reaches targetTime it restarts at 0 and
  // `action` runs.
  void CutDown(float mul, float targetTime, const std::function<void()>& action);
  void RefreshSpeed() { productTime = BASE_PRODUCT_TIME; }

  void Produce();
  void AddProductInfo(ProductInfo* product);    // no change and no message when already on the list
  void RemoveProductInfo(ProductInfo* product); // no change and no message when not on the list
  void AddCoin();                               // pays earn once unlocked

  [[nodiscard]] int Id() const { return id; }
  [[nodiscard]] MapInfo& GetMapInfo() const { return *mapInfo; }
  [[nodiscard]] float ProductMoveTime() const { return 1.75f; } // seconds to cross the conveyor at speed 1
  [[nodiscard]] float ProductTime() const { return productTime; }
  [[nodiscard]] float CurTime() const { return curTime; }
  [[nodiscard]] float ConveyorSpeedMul() const { return m_conveyorSpeedMul; }
  // Products travelling on this floor, in the order they were produced (not owned: the map's pool).
  [[nodiscard]] const std::vector<ProductInfo*>& ProductInfoList() const { return productInfoList; }

private:
  static int ReadLevel(const std::string& key);

  int id;
  MapInfo* mapInfo;
  float productTime = BASE_PRODUCT_TIME; // seconds, > 0
  float curTime = 0;                     // seconds on the production timer
  double earn = 0;                       // gold per finished product
  float m_conveyorSpeedMul = 1.0f;       // factor on the products' travel speed
  std::vector<ProductInfo*> productInfoList;
  std::string m_saveKey;
  std::function<void()> m_produceAction; // Produce, bound once
  int m_level = 0;
};

} // namespace game
