// FxCoinProxy: one flying icon of the interface (a coin or a diamond), taken from the pool as "FxFly"
// (pool folder "Particle") by the main window's fly effect.
//
//   SetData(icon)                 the icon sprite (atlas "UI") on the child "imgIcon"; not collectable yet
//   Spawn(start, target, r, size) at start, scaled to size; first a short hop to a point r away from start
//                                 at a random angle (0.5 s per unit of distance); on arrival it is
//                                 collected at once
//   Collect()                     flies to the target at `speed` units per second, then ClearData
//   ClearData()                   stops its tween and goes back to the pool (deactivated)
// Positions are world positions of the interface. On the screen-space system canvas a world unit is a
// pixel, so distances of the effect are measured in `unitScale` pixels (template field; the "FxFly"
// template uses 100): a hop of r = 0.75 is 75 pixels and `speed` 5 is 500 pixels per second. Tweens use
// the tween engine's default ease and scaled time. The pool owns the object; the proxy keeps nothing
// between uses that SetData and Spawn do not set again. The run's thread only.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Image.h"

namespace game {

class FxCoinProxy : public engine::RegisteredComponent<FxCoinProxy> {
public:
  static constexpr std::string_view kTypeName = "FxCoinProxy";
  static void DescribeFields(engine::FieldTable<FxCoinProxy>& fields) {
    fields.Field("speed", &FxCoinProxy::speed).Range(0.001, 1000);
    fields.Field("unitScale", &FxCoinProxy::unitScale).Range(0.001, 10000);
  }

  void SetData(std::string_view _iconStr);
  void Spawn(const glm::vec3& _spawnPos, const glm::vec3& _targetPos, float _radius, float size);
  void Collect();
  void PointerEnter() { Collect(); }
  void ClearData();

  [[nodiscard]] bool CanCollect() const { return canCollect; }
  [[nodiscard]] const glm::vec3& FlyPos() const { return flyPos; }

  float speed = 5.0f;     // fly units per second, > 0
  float unitScale = 1.0f; // world units per fly unit, > 0

private:
  engine::WeakRef<engine::Image> imgCoin;
  glm::vec3 spawnPos{0.0f};
  glm::vec3 flyPos{0.0f};
  glm::vec3 targetPos{0.0f};
  engine::Tween tweener;
  bool canCollect = false;
};

} // namespace game
