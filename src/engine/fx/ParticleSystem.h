// ParticleSystem: a one-shot or looping emitter of simple particles (a sparkle, smoke puffs, a
// whirlwind), simulated here and drawn by the renderer from Particles().
//
// An emitter plays for `duration` seconds (and again from the start when looping), emitting `rate`
// particles per second and the bursts listed; each particle lives `startLifetime` seconds, leaving the
// shape with a start speed, size and colour, falling with `gravity`, its size and colour changing
// linearly over its life. Play starts emission from the beginning; Stop ends emission while particles
// already out live on; IsAlive is true while it emits or has live particles. A one-shot effect is
// therefore done at the latest `Duration() + StartLifetime()` after Play, which is what the game waits
// before it returns an effect to the pool. Play, Stop and IsAlive act on child emitters as well unless
// told otherwise, so an effect made of several emitters behaves as one.
//
// Ownership: the settings are plain public data (for the component registry and templates); particle
// state is owned here and read by the renderer. Storage is reserved for maxParticles on Play, so a
// running emitter does not allocate. Randomness comes from engine::Random, so runs repeat from the seed.
//
// Call order, once per frame in the Animation phase (Frame.h), after the animators:
//   ParticleSystem::RegisterFrameSystems(loop);   // AdvanceAll in the Animation phase
// AdvanceAll steps every enabled emitter on an active object, in the order they were enabled, with
// Time::DeltaTime() (or unscaled time when unscaledTime is set). No game code runs during the walk.
// The run's thread only.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class FrameLoop;

enum class EmitterShape { Point, Sphere, Cone };
enum class SimulationSpace { World, Local };

struct ParticleBurst {
  float time = 0; // seconds from the start of each cycle, 0 <= time <= duration
  int count = 10; // particles, >= 0
};

struct FloatRange {
  float min = 1;
  float max = 1;
};

struct ParticleSettings {
  float duration = 1; // seconds of one cycle, > 0
  bool looping = false;
  bool playOnEnable = true; // Play (this emitter only) whenever the component becomes enabled
  bool unscaledTime = false;
  float startLifetime = 1;     // seconds, > 0; one value so the game can wait duration + lifetime
  FloatRange startSpeed{5, 5}; // units per second along the shape's direction, >= 0
  FloatRange startSize{1, 1};  // units, >= 0
  Color startColor = Color::White();
  float gravity = 0; // units per second squared, downward (-Y in simulation space)
  float rate = 10;   // particles per second while emitting, >= 0
  std::vector<ParticleBurst> bursts;
  int maxParticles = 200; // live particles at most, >= 0; emission beyond it is dropped
  EmitterShape shape = EmitterShape::Cone;
  float radius = 1;     // sphere and cone base radius, units, >= 0
  float coneAngle = 25; // degrees between the cone axis (+Z of the object) and its side, 0..90
  SimulationSpace space = SimulationSpace::World;
  float sizeOverLifeEnd = 1;               // size multiplier at the end of life (1 at birth), >= 0
  Color colorOverLifeEnd = Color::White(); // colour multiplier at the end of life (white at birth)
};

struct Particle {
  glm::vec3 position{0}; // in the simulation space (world, or the emitter's local space)
  glm::vec3 velocity{0}; // units per second
  float age = 0;         // seconds
  float lifetime = 1;    // seconds
  float startSize = 1;
  float size = 1; // current size, for drawing
  Color color;    // current colour, for drawing
};

class ParticleSystem final : public Component {
public:
  ParticleSystem() = default;
  ~ParticleSystem() override;

  [[nodiscard]] std::string_view TypeName() const override { return "ParticleSystem"; }

  ParticleSettings settings;

  void Play(bool withChildren = true);
  // Ends emission; live particles run out their lifetime (clear = true removes them at once).
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  [[nodiscard]] bool IsAlive(bool withChildren = true) const;
  [[nodiscard]] bool IsEmitting() const { return m_emitting; }

  [[nodiscard]] float Duration() const { return settings.duration; }
  [[nodiscard]] float StartLifetime() const { return settings.startLifetime; }
  // Seconds into the current cycle.
  [[nodiscard]] float Time() const { return m_time; }

  [[nodiscard]] std::span<const Particle> Particles() const { return m_particles; }
  [[nodiscard]] int ParticleCount() const { return static_cast<int>(m_particles.size()); }

  // Emits count particles now, whether or not the emitter is playing.
  void Emit(int count);

  // One step of dt seconds (AdvanceAll calls this; tests and tools may call it directly).
  void Advance(float dt);
  static void AdvanceAll();
  // Puts AdvanceAll into the frame loop's Animation phase.
  static void RegisterFrameSystems(FrameLoop& loop);

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  template <typename Fn> void ForSelfAndChildren(bool withChildren, Fn&& fn);
  void EmitOne(float age);
  void EmitStep(float dt);

  std::vector<Particle> m_particles;
  float m_time = 0;      // seconds into the current cycle
  float m_rateCarry = 0; // fraction of a particle owed by the rate
  bool m_emitting = false;
};

} // namespace engine
