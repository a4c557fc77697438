#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/core/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

constexpr float kMinDuration = 1e-3f; // seconds; keeps a looping cycle from spinning
constexpr int kMaxCyclesPerStep = 64;

float Draw(const FloatRange& range) { return range.max > range.min ? Random::Range(range.min, range.max) : range.min; }

glm::vec3 RandomDirection() {
  const float z = Random::Range(-1.0f, 1.0f);
  const float phi = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color Lerp(const Color& a, const Color& b, float f) {
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// Moves a particle on by dt and refreshes its size and colour for its new age.
void Integrate(Particle& p, const ParticleSettings& s, float dt) {
  p.velocity.y -= s.gravity * dt;
  p.position += p.velocity * dt;
  const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  p.size = p.startSize * (1 + (s.sizeOverLifeEnd - 1) * life);
  p.color = Multiply(s.startColor, Lerp(Color::White(), s.colorOverLifeEnd, life));
}

bool AliveInTree(const Transform& t) {
  if (const auto* system = t.gameObject().GetComponent<ParticleSystem>(); system != nullptr) {
    if (system->IsAlive(false)) {
      return true;
    }
  }
  return std::any_of(t.Children().begin(), t.Children().end(), [](const Transform* c) { return AliveInTree(*c); });
}

} // namespace

ParticleSystem::~ParticleSystem() { LiveList<ParticleSystem>::Remove(this); }

void ParticleSystem::OnEnable() {
  LiveList<ParticleSystem>::Add(this);
  if (settings.playOnEnable) {
    Play(false);
  }
}

// An inactive effect draws nothing and must not show old particles when the pool hands it out again.
void ParticleSystem::OnDisable() {
  LiveList<ParticleSystem>::Remove(this);
  m_emitting = false;
  m_particles.clear();
}

void ParticleSystem::RegisterFrameSystems(FrameLoop& loop) { loop.AddSystem(FramePhase::Animation, &AdvanceAll); }

void ParticleSystem::AdvanceAll() {
  LiveList<ParticleSystem>::ForEach([](ParticleSystem& system) {
    system.Advance(system.settings.unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
  });
}

template <typename Fn> void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn&& fn) {
  fn(*this);
  if (!withChildren) {
    return;
  }
  // Depth first over the whole subtree, without building a list.
  struct Walk {
    static void Children(Transform& t, Fn& f) {
      for (Transform* child : t.Children()) {
        if (auto* system = child->gameObject().GetComponent<ParticleSystem>(); system != nullptr) {
          f(*system);
        }
        Children(*child, f);
      }
    }
  };
  Walk::Children(transform(), fn);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    s.m_particles.reserve(static_cast<size_t>(std::max(0, s.settings.maxParticles)));
    s.m_time = 0;
    s.m_rateCarry = 0;
    s.m_emitting = true;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSelfAndChildren(withChildren, [clear](ParticleSystem& s) {
    s.m_emitting = false;
    if (clear) {
      s.m_particles.clear();
    }
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.m_particles.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (m_emitting || !m_particles.empty()) {
    return true;
  }
  if (!withChildren) {
    return false;
  }
  return std::any_of(transform().Children().begin(), transform().Children().end(),
                     [](const Transform* c) { return AliveInTree(*c); });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) {
    EmitOne(0);
  }
}

void ParticleSystem::EmitOne(float age) {
  const ParticleSettings& s = settings;
  if (static_cast<int>(m_particles.size()) >= s.maxParticles || age >= s.startLifetime) {
    return;
  }
  // Where on the shape, and which way, in the emitter's own space (the cone opens along +Z).
  glm::vec3 position(0);
  glm::vec3 direction(0, 0, 1);
  switch (s.shape) {
  case EmitterShape::Point: direction = RandomDirection(); break;
  case EmitterShape::Sphere: {
    direction = RandomDirection();
    position = direction * (std::max(0.0f, s.radius) * std::cbrt(Random::Value()));
    break;
  }
  case EmitterShape::Cone: {
    const float r = std::sqrt(Random::Value()); // uniform over the base disc
    const float phi = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
    const glm::vec2 radial(std::cos(phi), std::sin(phi));
    position = glm::vec3(radial * (r * std::max(0.0f, s.radius)), 0);
    const float angle = glm::radians(std::clamp(s.coneAngle, 0.0f, 90.0f)) * r;
    direction = glm::vec3(radial * std::sin(angle), std::cos(angle));
    break;
  }
  }
  Particle p;
  const float speed = std::max(0.0f, Draw(s.startSpeed));
  if (s.space == SimulationSpace::World) {
    p.position = transform().TransformPoint(position);
    p.velocity = transform().Rotation() * direction * speed;
  } else {
    p.position = position;
    p.velocity = direction * speed;
  }
  p.lifetime = s.startLifetime;
  p.startSize = std::max(0.0f, Draw(s.startSize));
  p.age = age;
  Integrate(p, s, age);
  m_particles.push_back(p);
}

void ParticleSystem::Advance(float dt) {
  dt = std::isfinite(dt) ? std::max(0.0f, dt) : 0.0f;
  // 1. Live particles age and move; the ones past their lifetime go.
  for (size_t i = 0; i < m_particles.size();) {
    Particle& p = m_particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = m_particles.back();
      m_particles.pop_back();
      continue;
    }
    Integrate(p, settings, dt);
    ++i;
  }
  // 2. New particles for this step, aged by the part of the step after their emission.
  if (m_emitting) {
    EmitStep(dt);
  }
}

void ParticleSystem::EmitStep(float dt) {
  const float duration = std::max(kMinDuration, settings.duration);
  const float interval = settings.rate > 0 ? 1 / settings.rate : 0;
  float left = dt;
  for (int cycle = 0; m_emitting && cycle < kMaxCyclesPerStep; ++cycle) {
    const float span = std::min(left, duration - m_time);
    const float end = m_time + span;
    const float after = left - span; // seconds of this step after `end`
    // A burst fires once, on the step whose span [m_time, end) holds it; one at the very end of the
    // cycle fires on the step that reaches the end.
    for (const ParticleBurst& burst : settings.bursts) {
      const bool inSpan = burst.time >= m_time && burst.time < end;
      const bool atEnd = end >= duration && burst.time >= m_time && burst.time <= duration && span > 0;
      if (inSpan || atEnd) {
        for (int k = 0; k < burst.count; ++k) {
          EmitOne(end - burst.time + after);
        }
      }
    }
    if (interval > 0) {
      m_rateCarry += span;
      while (m_rateCarry >= interval) {
        m_rateCarry -= interval;
        EmitOne(m_rateCarry + after);
      }
    }
    left = after;
    m_time = end;
    if (m_time >= duration) {
      if (!settings.looping) {
        m_emitting = false;
        break;
      }
      m_time = 0;
    }
    if (left <= 0) {
      break;
    }
  }
}

} // namespace engine
