/*
 * Keeps the run's list of enabled raycasters and tests a canvas's graphics against a pointer ray.
 * OnEnable, OnDisable and the destructor maintain the list that EventSystem::RaycastAll walks
 * through Active. Raycast builds the ray for its canvas, filters the candidates, measures each
 * with HitGraphic and appends the hits, then orders only the part of the shared output it added.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Screen-space rays start this far in front of the canvas plane (any UI z offset is far smaller).
constexpr float ScreenRayStart = 100000.0f;

// The run's enabled raycasters, in the order they were enabled.
struct RunRaycasters {
  std::vector<GraphicRaycaster*> list;
  RunRaycasters() { list.reserve(16); }
};
std::vector<GraphicRaycaster*>& Registry() { return EngineContext::Current().Module<RunRaycasters>().list; }

} // namespace

GameObject* RaycastResult::Object() const { return graphic != nullptr ? &graphic->gameObject() : nullptr; }

bool HitGraphic(const CanvasGraphic& candidate, const Ray& ray, bool ignoreReversed, GraphicHit& hit) {
  const glm::mat4& toWorld = candidate.rect->transform().LocalToWorld();
  const glm::vec3 axisX(toWorld[0]);
  const glm::vec3 axisY(toWorld[1]);
  const glm::vec3 origin(toWorld[3]);
  const glm::vec3 normal = glm::cross(axisX, axisY); // the element's facing (+z), scaled
  const float facing = glm::dot(normal, ray.direction);
  const float normalLength = glm::length(normal);
  // Scaling the limit by the normal's length makes this a test of angle, so a tiny element is not
  // mistaken for an edge-on one.
  if (normalLength < 1e-12f || std::abs(facing) < 1e-9f * normalLength) {
    return false; // collapsed rect, or seen edge-on
  }
  // The screen ray runs along +z: an unrotated element has normal (0, 0, 1) and facing 1, while
  // one turned half round its y axis has facing -1 and is skipped.
  if (ignoreReversed && facing < 0) {
    return false;
  }
  const float t = glm::dot(normal, origin - ray.origin) / facing;
  // Written as a negated comparison so that NaN is rejected too.
  if (!(t >= 0) || !std::isfinite(t)) {
    return false;
  }
  const glm::vec3 point = ray.origin + ray.direction * t;
  // Local x/y of the point: solve point - origin = x * axisX + y * axisY (exact for skewed axes too).
  const glm::vec3 d = point - origin;
  const float xx = glm::dot(axisX, axisX);
  const float xy = glm::dot(axisX, axisY);
  const float yy = glm::dot(axisY, axisY);
  const float det = xx * yy - xy * xy;
  if (std::abs(det) < 1e-20f) {
    return false;
  }
  const float dx = glm::dot(d, axisX);
  const float dy = glm::dot(d, axisY);
  // Dividing by the axes' squared lengths undoes scale, giving the units of localRect: with axisX
  // (2, 0, 0), axisY (0, 1, 0) and d (6, 3, 0), det is 4 and local is (3, 3).
  const glm::vec2 local{(dx * yy - dy * xy) / det, (dy * xx - dx * xy) / det};
  if (!candidate.localRect.Contains(local)) {
    return false;
  }
  hit.worldPosition = point;
  hit.distance = t;
  return true;
}

GraphicRaycaster::~GraphicRaycaster() {
  // The list holds raw pointers, so a raycaster destroyed while still registered must take itself
  // out.
  if (m_registered) {
    std::erase(Registry(), this);
  }
}

const std::vector<GraphicRaycaster*>& GraphicRaycaster::Active() { return Registry(); }

void GraphicRaycaster::OnEnable() {
  if (!m_registered) {
    Registry().push_back(this);
    m_registered = true;
  }
}

void GraphicRaycaster::OnDisable() {
  if (m_registered) {
    std::erase(Registry(), this);
    m_registered = false;
  }
}

Canvas* GraphicRaycaster::GetCanvas() const {
  Canvas* canvas = gameObject().GetComponent<Canvas>();
  return canvas != nullptr && canvas->IsActiveAndEnabled() ? canvas : nullptr;
}

void GraphicRaycaster::Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& out) {
  const Canvas* canvas = GetCanvas();
  if (canvas == nullptr) {
    return;
  }
  const bool screenSpace = canvas->IsScreenSpace();
  Ray ray;
  if (screenSpace) {
    ray = {{screenPoint.x, screenPoint.y, -ScreenRayStart}, {0.0f, 0.0f, 1.0f}};
  } else {
    const EventCamera* camera = EventCameraFor(*canvas);
    if (camera == nullptr) {
      return;
    }
    ray = camera->ScreenPointToRay(screenPoint);
  }
  // Hits of other canvases may already be in out. An index is kept because emplace_back can
  // reallocate and invalidate iterators.
  const size_t first = out.size();
  const int sortOrder = canvas->EffectiveSortOrder();
  for (const CanvasGraphic& candidate : canvas->Graphics()) {
    if (!candidate.blocksRaycasts || !candidate.graphic->RaycastTarget() || !AcceptsGraphic(candidate)) {
      continue;
    }
    GraphicHit hit;
    if (!HitGraphic(candidate, ray, m_ignoreReversedGraphics, hit)) {
      continue;
    }
    RaycastResult& result = out.emplace_back();
    result.graphic = candidate.graphic;
    result.canvas = canvas;
    result.raycaster = this;
    result.worldPosition = hit.worldPosition;
    result.distance = screenSpace ? 0.0f : hit.distance;
    result.depth = candidate.depth;
    result.sortOrder = sortOrder;
    result.drawRank = canvas->DrawRank();
    result.screenSpace = screenSpace;
    result.interactable = candidate.interactable;
  }
  const auto begin = out.begin() + static_cast<std::ptrdiff_t>(first);
  std::sort(begin, out.end(), [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
  if (!screenSpace && begin != out.end()) {
    // One distance stands for the whole canvas, so canvases do not interleave: hits at 5 and 7 on
    // a tilted panel both get 5, and a panel at 6 with the same sort order lies below both.
    float nearest = begin->distance;
    for (auto it = begin; it != out.end(); ++it) {
      nearest = std::min(nearest, it->distance);
    }
    for (auto it = begin; it != out.end(); ++it) {
      it->canvasDistance = nearest;
    }
  }
}

} // namespace engine
