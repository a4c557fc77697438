// Rock: an ore rock on its way from a floor to the box. Taken from the pool as "Rock_1" ... "Rock_5"
// (pool folder "Map/Rock"): a raw body (the MeshRenderer on the rock's own object) and item children
// (gems, ingots, lumps) of which one is shown.
//
//   SetItem()        one item child, drawn uniformly with engine::Random (so --seed repeats it), is active;
//                    the others are not
//   ShowMine(show)   the raw body is drawn exactly when show is false (the active item stays as it is)
// `itemList` is every child of the rock, in order, collected when it wakes. `id` is kept for templates
// and not used. The run's thread only.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"

namespace game {

class Rock : public engine::RegisteredComponent<Rock> {
public:
  static constexpr std::string_view kTypeName = "Rock";
  static void DescribeFields(engine::FieldTable<Rock>& fields) { fields.Field("id", &Rock::id); }

  void SetItem();
  void ShowMine(bool show);

  [[nodiscard]] int ItemCount() const { return static_cast<int>(itemList.size()); }
  [[nodiscard]] engine::GameObject* Item(int index) const { return itemList[static_cast<size_t>(index)].Get(); }
  [[nodiscard]] engine::MeshRenderer* RawBody() const;

private:
  void Awake() override;

  int id = 0;
  std::vector<engine::WeakRef<engine::GameObject>> itemList; // the children (transforms in the design)
  mutable engine::WeakRef<engine::MeshRenderer> renderer;    // found on first use: the body's model makes it
};

} // namespace game
