/*
 * Binds five object lists from the template and switches between them: ChangeLv checks the step,
 * then hides and shows through List, which maps a number to its list.
 */
#include "game/scene/LvModelProxy.h"

#include <string>

#include "engine/core/Log.h"

namespace game {

void LvModelProxy::DescribeFields(engine::FieldTable<LvModelProxy>& fields) {
  fields.Field("lv0ModelList", &LvModelProxy::lv0ModelList)
      .Field("lv1ModelList", &LvModelProxy::lv1ModelList)
      .Field("lv2ModelList", &LvModelProxy::lv2ModelList)
      .Field("lv3ModelList", &LvModelProxy::lv3ModelList)
      .Field("lv4ModelList", &LvModelProxy::lv4ModelList);
}

const std::vector<engine::WeakRef<engine::GameObject>>& LvModelProxy::List(int lv) const {
  static_assert(LevelCount == 5, "one list per level step");
  switch (lv) {
  case 1: return lv1ModelList;
  case 2: return lv2ModelList;
  case 3: return lv3ModelList;
  case 4: return lv4ModelList;
  // Out-of-range numbers land here as well as 0, so ChangeLv checks the range itself before using
  // List.
  default: return lv0ModelList;
  }
}

void LvModelProxy::ChangeLv(int lv) {
  if (lv < 0 || lv >= LevelCount) {
    engine::Log::Error("LvModelProxy " + gameObject().Name() + ": no appearance " + std::to_string(lv) +
                       " (0 ... 4); the model keeps its look");
    return;
  }
  // Hiding has to come first: an object shared by lists 1 and 2 would otherwise be shown for step
  // 2 and then hidden again by list 1.
  for (int other = 0; other < LevelCount; ++other) {
    if (other == lv) {
      continue;
    }
    for (const auto& go : List(other)) {
      if (go) {
        go->SetActive(false);
      }
    }
  }
  for (const auto& go : List(lv)) {
    if (go) {
      go->SetActive(true);
    }
  }
}

} // namespace game
