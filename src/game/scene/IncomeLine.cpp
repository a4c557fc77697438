/*
 * Caches the children as weak references when the component wakes, then lights them by index and
 * plays the effect at those that are visible.
 */
#include "game/scene/IncomeLine.h"

#include "game/frame/ParticleMgr.h"

namespace game {

void IncomeLine::Awake() {
  incomeList.clear();
  for (engine::Transform* child : transform().Children()) {
    incomeList.emplace_back(&child->gameObject());
  }
}

void IncomeLine::RefreshIncomeLine(int lv) {
  for (int i = 0; i < static_cast<int>(incomeList.size()); ++i) {
    if (engine::GameObject* marker = incomeList[i].Get()) {
      // With lv 2, markers 0 and 1 show and the rest go dark; zero or less darkens the whole line.
      marker->SetActive(i < lv);
    }
  }
}

void IncomeLine::ShowUpgradeEffect() {
  if (!gameObject().ActiveInHierarchy()) {
    return;
  }
  const glm::vec3 angles = transform().EulerAngles();
  for (const auto& ref : incomeList) {
    engine::GameObject* marker = ref.Get();
    if (marker == nullptr || !marker->ActiveInHierarchy()) {
      continue;
    }
    if (engine::GameObject* fx =
            ParticleMgr::Instance().CreateParticle(ParticleType::Fx_Income, marker->transform().Position())) {
      fx->transform().SetEulerAngles(angles);
    }
  }
}

} // namespace game
