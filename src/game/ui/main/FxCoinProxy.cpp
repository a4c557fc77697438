/*
 * Flies one pooled icon in two chained tweens: the end of Spawn's hop calls Collect, and the end
 * of Collect's flight calls ClearData, which returns the object to the pool. SetData comes before
 * Spawn, because it clears canCollect and activates the object.
 */
#include "game/ui/main/FxCoinProxy.h"

#include <glm/geometric.hpp>

#include "engine/anim/TweenManager.h"
#include "engine/core/GameObject.h"
#include "game/data/ToolMgr.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/Util.h"

namespace game {

void FxCoinProxy::SetData(std::string_view _iconStr) {
  imgCoin = Util::GetChildControl<engine::Image>(&gameObject(), "imgIcon");
  Util::SetSprite(imgCoin.Get(), _iconStr, "UI", false);
  canCollect = false;
  gameObject().SetActive(true);
}

void FxCoinProxy::Spawn(const glm::vec3& _spawnPos, const glm::vec3& _targetPos, float _radius, float size) {
  transform().SetPosition(_spawnPos);
  spawnPos = _spawnPos;
  targetPos = _targetPos;
  transform().SetLocalScale(glm::vec3(size));
  const int angle = ToolMgr::Instance().RangeWithMax(0, 360);
  flyPos = ToolMgr::Instance().GetRotPos(spawnPos + glm::vec3(0.0f, _radius * unitScale, 0.0f), spawnPos,
                                         static_cast<float>(angle), false);
  // The time follows the length: with unitScale 100, a hop of 75 pixels gives 0.75 and lasts 0.375
  // s.
  const float hop = glm::length(flyPos - spawnPos) / unitScale;
  tweener.Kill(false);
  tweener = engine::Tweens::Move(transform(), flyPos, 0.5f * hop).OnComplete([this] {
    canCollect = true;
    Collect();
  });
}

void FxCoinProxy::Collect() {
  // The flag is true only from the end of the hop until this call, so PointerEnter during either
  // flight changes nothing.
  if (!canCollect) {
    return;
  }
  canCollect = false;
  tweener.Kill(false);
  const float distance = glm::length(targetPos - transform().Position()) / unitScale;
  tweener = engine::Tweens::Move(transform(), targetPos, distance / speed).OnComplete([this] { ClearData(); });
}

void FxCoinProxy::ClearData() {
  tweener.Kill(false);
  tweener = {};
  ObjectPool::Instance().Recycle(&gameObject(), false);
}

} // namespace game
