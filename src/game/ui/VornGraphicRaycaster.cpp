/*
 * Casts a pointer position into one canvas and appends at most one result to the caller's list.
 * Raycast builds the ray, asking EventCameraFor for a camera only when the canvas is not in screen
 * space, gathers the graphics it hits and then picks one of them. The list stays as it was when
 * the canvas is missing or inactive, no camera is found or nothing is hit.
 */
#include "game/ui/VornGraphicRaycaster.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace game {

namespace {

// Screen-space rays start this far in front of the canvas plane, as the base cast's do.
constexpr float kScreenRayStart = 100000.0f;

} // namespace

void VornGraphicRaycaster::Awake() { canvas = gameObject().GetComponent<engine::Canvas>(); }

engine::EventCamera* VornGraphicRaycaster::EventCameraFor(const engine::Canvas& target) const {
  if (engine::EventCamera* camera = TargetCamera.Get()) {
    return camera;
  }
  // While the base finds no camera the reference stays null, so the next cast asks again.
  if (!m_cachedCamera) {
    m_cachedCamera = GraphicRaycaster::EventCameraFor(target);
  }
  return m_cachedCamera.Get();
}

void VornGraphicRaycaster::Raycast(glm::vec2 screenPoint, std::vector<engine::RaycastResult>& out) {
  engine::Canvas* own = canvas.Get();
  if (own == nullptr || !own->IsActiveAndEnabled()) {
    return;
  }
  const bool screenSpace = own->IsScreenSpace();
  engine::Ray ray;
  if (screenSpace) {
    // The pointer's coordinates serve as canvas coordinates here, so the ray runs straight along
    // +z and no camera is needed.
    ray = {{screenPoint.x, screenPoint.y, -kScreenRayStart}, {0.0f, 0.0f, 1.0f}};
  } else {
    const engine::EventCamera* camera = EventCameraFor(*own);
    if (camera == nullptr) {
      return;
    }
    ray = camera->ScreenPointToRay(screenPoint);
  }

  // Every graphic under the pointer, in the canvas's graphic order.
  m_RaycastResults.clear();
  for (const engine::CanvasGraphic& candidate : own->Graphics()) {
    if (!candidate.blocksRaycasts || !candidate.graphic->RaycastTarget() || !AcceptsGraphic(candidate)) {
      continue;
    }
    // The pointer to the graphic is used only during this cast; the next one clears the list
    // before filling it.
    Candidate found{&candidate, {}};
    if (engine::HitGraphic(candidate, ray, IgnoreReversedGraphics(), found.hit) && std::isfinite(found.hit.distance) &&
        found.hit.distance >= 0) {
      m_RaycastResults.push_back(found);
    }
  }
  // Only the top-most one is reported; the first of equal depth wins.
  const Candidate* best = nullptr;
  for (const Candidate& candidate : m_RaycastResults) {
    // The strict comparison keeps the earlier entry: depths 3, 7, 7 give the second one.
    if (best == nullptr || candidate.graphic->depth > best->graphic->depth) {
      best = &candidate;
    }
  }
  if (best == nullptr) {
    return;
  }
  engine::RaycastResult& result = out.emplace_back();
  result.graphic = best->graphic->graphic;
  result.canvas = own;
  result.raycaster = this;
  result.worldPosition = best->hit.worldPosition;
  // The measured distance would contain the ray's far starting offset, so a screen-space hit
  // reports 0.
  result.distance = screenSpace ? 0.0f : best->hit.distance;
  result.canvasDistance = result.distance;
  result.depth = best->graphic->depth;
  result.sortOrder = own->EffectiveSortOrder();
  result.drawRank = own->DrawRank();
  result.screenSpace = screenSpace;
  result.interactable = best->graphic->interactable;
}

} // namespace game
