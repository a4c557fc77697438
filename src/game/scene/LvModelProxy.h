// LvModelProxy: the five appearances of one floor model, chosen by the floor's level step.
//
// The template lists the objects of each appearance (lv0ModelList ... lv4ModelList: level steps 0-4, 5-9,
// 10-14, 15-24, 25 and above, each richer than the last). An object may stand in several lists (an
// appearance that keeps the lamps of the one before names them again); objects in no list always show.
// ChangeLv(lv) first hides every listed object outside list lv, then shows every object of list lv.
// lv outside 0 ... 4 is logged and changes nothing. The lists are bound when the template is copied.
// The run's thread only.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"

namespace game {

class LvModelProxy : public engine::RegisteredComponent<LvModelProxy> {
public:
  static constexpr std::string_view kTypeName = "LvModelProxy";
  static constexpr int LevelCount = 5;
  static void DescribeFields(engine::FieldTable<LvModelProxy>& fields);

  void ChangeLv(int lv);

  // The objects of appearance lv (0 ... 4).
  [[nodiscard]] const std::vector<engine::WeakRef<engine::GameObject>>& List(int lv) const;

private:
  std::vector<engine::WeakRef<engine::GameObject>> lv0ModelList;
  std::vector<engine::WeakRef<engine::GameObject>> lv1ModelList;
  std::vector<engine::WeakRef<engine::GameObject>> lv2ModelList;
  std::vector<engine::WeakRef<engine::GameObject>> lv3ModelList;
  std::vector<engine::WeakRef<engine::GameObject>> lv4ModelList;
};

} // namespace game
