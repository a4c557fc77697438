// ProductInfo: one ore product travelling along a floor's conveyor (FloorInfo), and the two enumerations
// of its life (ItemState, ProductType).
//
// Life: idle in its map's pool (State None, no floor) -> SetData(floor) by FloorInfo::Produce (State InUse, on
// that floor's list) -> Update(speedMul) every frame until Progress reaches 1 -> on arrival the floor pays
// (FloorInfo::AddCoin), ProductMoveComplete {int floor id, text SID, ProductInfo*} is sent when the floor's map
// is on screen, and ClearData() takes the product off the floor and back to idle. Products are never
// destroyed while their map lives: MapInfo owns them (its product pool, MapInfo::GetProductInfo) and reuses
// idle ones, so steady production allocates nothing. Nothing of a product is stored.
//
// During its own Update an arriving product removes itself from its floor's list; FloorInfo::Update walks that
// list by position for that reason (see there). The run's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "game/frame/TableEnum.h"

namespace game {

class FloorInfo;

enum class ItemState : std::int32_t { None = 0, InUse = 1 };
enum class ProductType : std::int32_t { Stone = 1 }; // there is no value 0

template <> struct TableEnum<ItemState> {
  static constexpr std::string_view TypeName = "ItemState";
  static constexpr std::array<std::pair<std::string_view, ItemState>, 2> Members = {
      {{"None", ItemState::None}, {"InUse", ItemState::InUse}}};
};
template <> struct TableEnum<ProductType> {
  static constexpr std::string_view TypeName = "ProductType";
  static constexpr std::array<std::pair<std::string_view, ProductType>, 1> Members = {{{"Stone", ProductType::Stone}}};
};

class ProductInfo {
public:
  // `_sid`: "Product_" + the map's serial number (MapInfo::GetProductInfo).
  explicit ProductInfo(std::string _sid) : m_sid(std::move(_sid)) {}
  ProductInfo(const ProductInfo&) = delete;
  ProductInfo& operator=(const ProductInfo&) = delete;

  // Puts the product on `_floorInfo` (not owned; the floor outlives it): progress and travel time back to 0,
  // the floor's travel time (ProductMoveTime), State InUse.
  void SetData(FloorInfo* _floorInfo);
  // Takes the product off its floor (RemoveProductInfo) and back to idle.
  void ClearData();
  // One frame of travel at `speedMul` times the frame time; pays and clears on arrival (see above).
  void Update(float speedMul);
  [[nodiscard]] bool IsComplete() const { return m_progress >= 1.0f; }

  [[nodiscard]] const std::string& SID() const { return m_sid; }
  [[nodiscard]] ItemState State() const { return m_state; }
  [[nodiscard]] FloorInfo* GetFloorInfo() const { return m_floorInfo; } // null while idle
  [[nodiscard]] float Progress() const { return m_progress; }           // 0 at the start, >= 1 on arrival
  [[nodiscard]] ProductType GetProductType() const { return m_productType; }

private:
  std::string m_sid;
  ItemState m_state = ItemState::None;
  FloorInfo* m_floorInfo = nullptr;
  float m_progress = 0; // travelled fraction
  ProductType m_productType = ProductType::Stone;
  float curTime = 0;         // seconds travelled, scaled by speed
  float productMoveTime = 0; // seconds to cross at speed 1, taken from the floor (1.75)
};

} // namespace game
