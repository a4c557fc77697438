/*
 * Fills a ComponentRegistry with the engine's component types and, for each field a template may
 * set, the field's text name, the member behind it and, for many numbers, the range it may take.
 * RegisterEngineComponents is the one entry point: it looks whether the registry was filled
 * before, then runs the helpers for particles, colliders, navigation and rendering and leaves the
 * UI types to their own module. The helpers share nothing but the registry passed in. The strings
 * are the names templates use, so renaming a C++ member is harmless while changing a string breaks
 * templates that carry it.
 */
#include "engine/registration/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PrimitiveModel.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiRegistration.h"

namespace engine {

namespace {

void RegisterParticles(ComponentRegistry& registry) {
  using S = ParticleSettings;
  auto fields = registry.Register<ParticleSystem>("ParticleSystem");
  // Range applies to the Field just before it, so the two must stay together. The low end of 0.001
  // keeps zero and negative durations out.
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

  // Trail holds its fields directly, so one member pointer each is enough. maxPoints starts at 2,
  // the fewest points that span a segment.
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

// The fields every collider shares, declared on each collider type's table.
template <typename C> FieldTable<C>& ColliderFields(FieldTable<C>& fields) {
  // The casts turn pointers to Collider members into pointers to members of C. Writing
  // &SphereCollider::isTrigger would not do that: its type is still bool Collider::*, because the
  // member is declared in the base.
  return fields.Field("isTrigger", static_cast<bool C::*>(&Collider::isTrigger))
      .Field("center", static_cast<glm::vec3 C::*>(&Collider::center));
}

void RegisterColliders(ComponentRegistry& registry) {
  // The table gets a name because ColliderFields takes it by non-const reference, which a
  // temporary could not bind to. The same reference comes back, so the type's own fields chain on
  // after the shared ones.
  auto sphere = registry.Register<SphereCollider>("SphereCollider");
  ColliderFields(sphere).Field("radius", &SphereCollider::radius).Range(0, 10000);
  auto box = registry.Register<BoxCollider>("BoxCollider");
  ColliderFields(box).Field("size", &BoxCollider::size);
  auto capsule = registry.Register<CapsuleCollider>("CapsuleCollider");
  ColliderFields(capsule)
      .Field("radius", &CapsuleCollider::radius)
      .Range(0, 10000)
      .Field("height", &CapsuleCollider::height)
      .Range(0, 10000);
}

void RegisterNavigation(ComponentRegistry& registry) {
  // Registered without fields: a template can carry the component, but there is nothing to set on
  // it.
  registry.Register<NavMeshSourceTag>("NavMeshSourceTag");
  // The upper bound of radius comes from NavMeshSystem, so it follows that constant. The
  // agentRadius of NavMeshSettings below has its own literal bound of 10, and changing one does
  // not move the other.
  registry.Register<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Range(0, 100)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Range(0.01, 1000)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Range(0, 3600)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Range(0, 100)
      .Field("radius", &NavMeshAgent::radius)
      .Range(0.01, NavMeshSystem::MaxAgentRadius)
      .Field("height", &NavMeshAgent::height)
      .Range(0.1, 50);
  using S = NavBuildSettings;
  // As with the particles, the names are flat while the values live in the nested
  // NavBuildSettings. maxSlope ends at 85 degrees, short of a vertical wall.
  auto settings = registry.Register<NavMeshSettings>("NavMeshSettings");
  settings.Field("agentTypeId", &NavMeshSettings::settings, &S::agentTypeId).Range(0, 1000);
  settings.Field("agentRadius", &NavMeshSettings::settings, &S::agentRadius).Range(0.01, 10);
  settings.Field("agentHeight", &NavMeshSettings::settings, &S::agentHeight).Range(0.1, 50);
  settings.Field("maxSlope", &NavMeshSettings::settings, &S::maxSlope).Range(0, 85);
  settings.Field("stepHeight", &NavMeshSettings::settings, &S::stepHeight).Range(0, 10);
  settings.Field("cellSize", &NavMeshSettings::settings, &S::cellSize).Range(0.02, 2);
  settings.Field("cellHeight", &NavMeshSettings::settings, &S::cellHeight).Range(0.01, 1);
}

void RegisterRender(ComponentRegistry& registry) {
  // Each range looks at its own field only, so nearClip 100 with farClip 50 is within both.
  // Camera::ProjectionMatrix keeps the far plane beyond the near one. The 1 to 179 degrees match
  // the clamp there, so a field of view within the range reaches the projection unchanged.
  registry.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Range(1, 179)
      .Field("nearClip", &Camera::nearClip)
      .Range(0.001, 1e6)
      .Field("farClip", &Camera::farClip)
      .Range(0.01, 1e7)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearMode", &Camera::clearMode,
             {{"SolidColor", Camera::ClearMode::SolidColor},
              {"DepthOnly", Camera::ClearMode::DepthOnly},
              {"Nothing", Camera::ClearMode::Nothing}});
  registry.Register<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Range(0, 100)
      .Field("ambientColor", &Light::ambientColor)
      .Field("groundColor", &Light::groundColor);
  // The ranges repeat the limits noted at the members in BlobShadow.h; change them together.
  registry.Register<BlobShadow>("BlobShadow")
      .Field("radius", &BlobShadow::radius)
      .Range(0.001, 1000)
      .Field("strength", &BlobShadow::strength)
      .Range(0, 1);

  using P = PrimitiveDesc;
  auto model = registry.Register<PrimitiveModel>("PrimitiveModel");
  // The template name "shape" covers only PrimitiveDesc::type, although the C++ member called
  // shape is the whole description. The list maps each text to its enumerator, so a new
  // PrimitiveType needs a line here before a template can name it.
  model.Field("shape", &PrimitiveModel::shape, &P::type,
              {{"Box", PrimitiveType::Box},
               {"Cylinder", PrimitiveType::Cylinder},
               {"Sphere", PrimitiveType::Sphere},
               {"Capsule", PrimitiveType::Capsule},
               {"Cone", PrimitiveType::Cone},
               {"Plane", PrimitiveType::Plane}});
  model.Field("size", &PrimitiveModel::shape, &P::size);
  model.Field("radius", &PrimitiveModel::shape, &P::radius).Range(0.0001, 10000);
  model.Field("height", &PrimitiveModel::shape, &P::height).Range(0.0001, 10000);
  // Three segments is the least that closes a polygon around an axis.
  model.Field("segments", &PrimitiveModel::shape, &P::segments).Range(3, 128);
  model.Field("rings", &PrimitiveModel::shape, &P::rings).Range(2, 64);
  // From here on the fields belong to the component itself, not to its description, hence a single
  // member pointer.
  model.Field("material", &PrimitiveModel::material);
  model.Field("color", &PrimitiveModel::color);
  model.Field("emission", &PrimitiveModel::emission);
  model.Field("transparent", &PrimitiveModel::transparent);
}

} // namespace

void RegisterEngineComponents(ComponentRegistry& registry) {
  // ParticleSystem stands for the whole set because RegisterParticles runs first and registers it
  // first. If that order changes or the type is dropped, this check must name another one. A
  // registry that got the name from elsewhere is left as it is.
  if (registry.Find("ParticleSystem") != nullptr) {
    return; // already registered
  }
  RegisterParticles(registry);
  registry.Register<Animator>("Animator")
      .Field("unscaledTime", &Animator::unscaledTime)
      .Field("controller", &Animator::controllerPath); // "Anim/<name>", a controller file
  registry.Register<AudioSource>("AudioSource")
      .Field("loop", &AudioSource::loop)
      .Field("playOnEnable", &AudioSource::playOnEnable);
  RegisterColliders(registry);
  RegisterNavigation(registry);
  // The UI types come from the UI module, but behind the same check, so they too are registered
  // once per registry.
  RegisterUiComponents(registry);
  RegisterRender(registry);
}

} // namespace engine
