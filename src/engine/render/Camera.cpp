/*
 * Turns a camera's settings and its object's transform into matrices, and uses them to carry
 * points between world space and the screen. World to screen goes through view, then projection,
 * then the divide by w; the way back inverts the same product into a ray. All conversions use the
 * one static screen size of the run, so it must be current before they are called. Enabling and
 * disabling keep the registry that Main() searches in step.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

Camera* Camera::Main() {
  for (Camera* camera : RenderRegistry::Cameras()) {
    if (camera->gameObject().CompareTag("MainCamera")) {
      return camera;
    }
  }
  return nullptr;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const glm::mat4 placement = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(placement);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  const float nearPlane = std::max(nearClip, 1e-4f);
  const float farPlane = std::max(farClip, nearPlane + 1e-3f);
  aspect = std::max(aspect, 1e-4f);
  // A screen narrower than the reference sees further up and down instead of less of the sides.
  const float referenceAspect = PointerInput::ReferenceSize.x / PointerInput::ReferenceSize.y;
  // With a 540x960 reference (aspect 0.5625) and a screen aspect of 0.45, widen is 1.25: an
  // orthographic size of 5 becomes 6.25, and the half width 6.25 * 0.45 is still 5 * 0.5625.
  const float widen = std::max(referenceAspect / aspect, 1.0f);
  if (orthographic) {
    const float h = std::max(orthographicSize, 1e-4f) * widen;
    return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
  }
  const float halfFov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f;
  // Widening applies to the tangent, as that is what grows linearly with the view height. The cap
  // keeps the full angle below 180 degrees, where the projection breaks down.
  const float fov = 2.0f * std::min(std::atan(std::tan(halfFov) * widen), glm::radians(89.5f));
  return glm::perspectiveLH_NO(fov, aspect, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix() * view;
  // Only a w near zero is replaced. Points behind the camera keep their negative w and come out
  // mirrored, so callers must check z.
  const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world) const {
  const glm::vec3 viewport = WorldToViewportPoint(world);
  return {viewport.x * s_screenSize->x, viewport.y * s_screenSize->y, viewport.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  const glm::vec2 ndc = screen / *s_screenSize * 2.0f - 1.0f;
  const glm::mat4 inverse = glm::inverse(ProjectionMatrix() * ViewMatrix());
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

std::optional<glm::vec2> Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 screen = WorldToScreen(world);
  if (screen.z <= 0.0f) {
    return std::nullopt;
  }
  return glm::vec2(screen.x, screen.y);
}

glm::vec3 Camera::ScreenToWorld(const glm::vec3& screen) const {
  // The point at view depth z on the line through the screen point.
  const Ray ray = ScreenPointToRay({screen.x, screen.y});
  const glm::vec3 origin = ray.origin;
  const glm::vec3 direction = ray.direction;
  const glm::vec3 forward = transform().Forward();
  const float along = glm::dot(direction, forward);
  const float depthOfOrigin = glm::dot(origin - transform().Position(), forward);
  // A ray at right angles to forward never reaches another depth, and the division below would
  // blow up.
  if (std::abs(along) < 1e-8f) {
    return origin;
  }
  return origin + direction * ((screen.z - depthOfOrigin) / along);
}

void Camera::SetScreenSize(glm::vec2 pixels) {
  // A zero size is ignored, since the aspect and ScreenPointToRay divide by it.
  if (pixels.x > 0.0f && pixels.y > 0.0f) {
    *s_screenSize = pixels;
  }
}

glm::vec2 Camera::ReferenceToScreen(glm::vec2 reference) {
  const glm::vec2 scale = *s_screenSize / PointerInput::ReferenceSize;
  return {reference.x * scale.x, s_screenSize->y - reference.y * scale.y};
}

void Camera::OnEnable() { RenderRegistry::Add(this); }
void Camera::OnDisable() { RenderRegistry::Remove(this); }
// The registry holds raw pointers that Main() dereferences, so none may outlive its camera.
Camera::~Camera() { RenderRegistry::Remove(this); }

} // namespace engine
