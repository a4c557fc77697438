// ParticleMgr and RecycleParticle: one-shot effects from the pool ("Prefab/Particle/<type name>"), returned
// to the pool once they have played (the effect's duration plus its start lifetime, in game time).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/frame/Singleton.h"
#include "game/frame/TableEnum.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
} // namespace engine

namespace game {

enum class ParticleType : std::int32_t { None = 0, Fx_Income = 1, Fx_smoke = 2, Fx_smoke_Unlock = 3 };

template <> struct TableEnum<ParticleType> {
  static constexpr std::string_view TypeName = "ParticleType";
  static constexpr std::array<std::pair<std::string_view, ParticleType>, 4> Members = {{
      {"None", ParticleType::None},
      {"Fx_Income", ParticleType::Fx_Income},
      {"Fx_smoke", ParticleType::Fx_smoke},
      {"Fx_smoke_Unlock", ParticleType::Fx_smoke_Unlock},
  }};
};

class ParticleMgr : public Singleton<ParticleMgr> {
public:
  void Init() {}
  void PreLoadPrefab() {}

  // Under parent at local position spawnPos.
  engine::GameObject* CreateParticle(ParticleType type, engine::Transform* parent, glm::vec3 spawnPos);
  // Under the pool's root at world position spawnPos.
  engine::GameObject* CreateParticle(ParticleType type, glm::vec3 spawnPos);
  // Inside a UI element, at anchored position spawnPos (the element's local x, y).
  engine::GameObject* CreateParticle(ParticleType type, glm::vec2 spawnPos, engine::Transform* parent);

private:
  friend class Singleton<ParticleMgr>;
  ParticleMgr() = default;

  template <class Place> engine::GameObject* Create(ParticleType type, engine::Transform* parent, Place&& place);
};

class RecycleParticle : public engine::Component {
public:
  void Play();
  void Recycle();

protected:
  void Awake() override;
  void OnEnable() override { StopEmitting(); }
  void OnDisable() override { StopEmitting(); }

private:
  void StopEmitting();

  engine::WeakRef<engine::ParticleSystem> ps;
};

} // namespace game
