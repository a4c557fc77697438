/*
 * Takes effects from the object pool, places them, starts them and hands them back when their time
 * is up. The CreateParticle overloads differ only in the parent and the placing callback they pass
 * to Create. Play then starts a routine that waits and calls Recycle.
 */
#include "game/frame/ParticleMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/Util.h"

namespace game {

// Returns null for None and when the pool yields no object, so callers must check the result.
template <class Place>
engine::GameObject* ParticleMgr::Create(ParticleType type, engine::Transform* parent, Place&& place) {
  if (type == ParticleType::None) {
    return nullptr;
  }
  engine::GameObject* effect = ObjectPool::Instance().GetGO("Particle", type, parent, false);
  if (effect == nullptr) {
    return nullptr;
  }
  // Placing comes before Play, so the effect starts at its final position.
  place(effect->transform());
  Util::AddMissingComponent<RecycleParticle>(*effect).Play();
  return effect;
}

engine::GameObject* ParticleMgr::CreateParticle(ParticleType type, engine::Transform* parent, glm::vec3 spawnPos) {
  return Create(type, parent, [&](engine::Transform& t) { t.SetLocalPosition(spawnPos); });
}

engine::GameObject* ParticleMgr::CreateParticle(ParticleType type, glm::vec3 spawnPos) {
  return Create(type, ObjectPool::Instance().PoolTrans(), [&](engine::Transform& t) { t.SetPosition(spawnPos); });
}

engine::GameObject* ParticleMgr::CreateParticle(ParticleType type, glm::vec2 spawnPos, engine::Transform* parent) {
  return Create(type, parent, [&](engine::Transform& t) {
    if (auto* rect = t.gameObject().GetComponent<engine::RectTransform>()) {
      rect->SetAnchoredPosition(spawnPos);
    } else {
      t.SetLocalPosition({spawnPos.x, spawnPos.y, t.LocalPosition().z});
    }
  });
}

void RecycleParticle::Awake() { ps = gameObject().GetComponent<engine::ParticleSystem>(); }

void RecycleParticle::StopEmitting() {
  if (ps) {
    ps->Stop(true, false);
  }
}

namespace {

// The component is held weakly: if it is destroyed during the wait, the routine ends without
// touching it.
engine::Routine RecycleAfter(engine::WeakRef<RecycleParticle> effect, float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (effect) {
    effect->Recycle();
  }
}

} // namespace

void RecycleParticle::Play() {
  if (!ps) {
    return; // nothing to play: the effect stays out
  }
  ps->Play(true);
  // A particle emitted at the very end still gets its lifetime: duration 2 and start lifetime 0.5
  // recycle after 2.5 seconds.
  CoDelegator::StartRoutine(RecycleAfter(this, ps->Duration() + ps->StartLifetime()));
}

void RecycleParticle::Recycle() { ObjectPool::Instance().Recycle(&gameObject(), true); }

} // namespace game
