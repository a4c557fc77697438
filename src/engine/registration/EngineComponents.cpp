#include "engine/registration/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiRegistration.h"

namespace engine {

namespace {

void RegisterParticles(ComponentRegistry& registry) {
  using S = ParticleSettings;
  auto fields = registry.Register<ParticleSystem>("ParticleSystem");
  fields.Field("duration", &ParticleSystem::settings, &S::duration).Range(0.001, 3600);
  fields.Field("looping", &ParticleSystem::settings, &S::looping);
  fields.Field("playOnEnable", &ParticleSystem::settings, &S::playOnEnable);
  fields.Field("unscaledTime", &ParticleSystem::settings, &S::unscaledTime);
  fields.Field("startLifetime", &ParticleSystem::settings, &S::startLifetime).Range(0.001, 3600);
  fields.Field("startColor", &ParticleSystem::settings, &S::startColor);
  fields.Field("gravity", &ParticleSystem::settings, &S::gravity);
  fields.Field("rate", &ParticleSystem::settings, &S::rate).Range(0, 10000);
  fields.Field("maxParticles", &ParticleSystem::settings, &S::maxParticles).Range(0, 100000);
  fields.Field("radius", &ParticleSystem::settings, &S::radius).Range(0, 1000);
  fields.Field("coneAngle", &ParticleSystem::settings, &S::coneAngle).Range(0, 90);
  fields.Field("sizeOverLifeEnd", &ParticleSystem::settings, &S::sizeOverLifeEnd).Range(0, 100);
  fields.Field("colorOverLifeEnd", &ParticleSystem::settings, &S::colorOverLifeEnd);

  registry.Register<Trail>("Trail")
      .Field("time", &Trail::time)
      .Range(0.001, 60)
      .Field("minVertexDistance", &Trail::minVertexDistance)
      .Range(0, 100)
      .Field("maxPoints", &Trail::maxPoints)
      .Range(2, 4096)
      .Field("startWidth", &Trail::startWidth)
      .Field("endWidth", &Trail::endWidth)
      .Field("startColor", &Trail::startColor)
      .Field("endColor", &Trail::endColor)
      .Field("emitting", &Trail::emitting);
}

} // namespace

void RegisterEngineComponents(ComponentRegistry& registry) {
  if (registry.Find("ParticleSystem") != nullptr) {
    return; // already registered
  }
  RegisterParticles(registry);
  registry.Register<Animator>("Animator").Field("unscaledTime", &Animator::unscaledTime);
  registry.Register<AudioSource>("AudioSource")
      .Field("loop", &AudioSource::loop)
      .Field("playOnEnable", &AudioSource::playOnEnable);
  RegisterUiComponents(registry);
}

} // namespace engine
