// MakeListItem: one more entry of a window's list (the shop's items, the sign-in days).
//
// A list window holds one hidden prototype entry, included in its template from a UI part template
// ("ui/Prefab/" + prefabName). Entry `index` is a new copy of that part under `parent`, placed on a grid
// of `columns` columns that starts where the prototype sits: one prototype width (plus `gap`) to the right
// per column, one height (plus `gap`) down per row. Null when the part cannot be loaded (the asset
// manager has logged it). The copy belongs to the window's hierarchy. The run's thread only.
#pragma once

#include <string_view>

#include "engine/core/GameObject.h"

namespace game {

engine::GameObject* MakeListItem(std::string_view prefabName, engine::Transform& parent,
                                 const engine::GameObject& prototype, int index, int columns, float gap);

} // namespace game
