/*
 * Builds one list entry from a UI prefab and places it by its index, counting from 0 along each
 * row and then down.
 */
#include "game/ui/ListItemCopy.h"

#include "engine/resources/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/LocalAssetMgr.h"

namespace game {

engine::GameObject* MakeListItem(std::string_view prefabName, engine::Transform& parent,
                                 const engine::GameObject& prototype, int index, int columns, float gap) {
  const auto source = LocalAssetMgr::Instance().Load_UIPrefab(prefabName);
  engine::GameObject* item = source ? engine::Instantiate(source, &parent) : nullptr;
  if (item == nullptr) {
    return nullptr;
  }
  const auto* from = prototype.GetComponent<engine::RectTransform>();
  auto* to = item->GetComponent<engine::RectTransform>();
  // Without both rectangles the copy keeps its template's position. The check on columns also
  // keeps the remainder and division below from dividing by zero.
  if (from != nullptr && to != nullptr && columns > 0) {
    const glm::vec2 size = from->SizeDelta();
    const int column = index % columns;
    const int row = index / columns;
    // Index 5 in 3 columns is column 2, row 1; with a size of 100 by 80 and a gap of 10 it moves
    // by (220, -90). Y is negated because rows go down.
    to->SetAnchoredPosition(from->AnchoredPosition() + glm::vec2(static_cast<float>(column) * (size.x + gap),
                                                                 -static_cast<float>(row) * (size.y + gap)));
  }
  item->SetActive(true);
  return item;
}

} // namespace game
