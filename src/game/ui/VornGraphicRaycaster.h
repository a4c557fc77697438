// VornGraphicRaycaster: the raycaster on the window panels. It casts like the toolkit's GraphicRaycaster,
// but reports at most one graphic per canvas and event: the top-most one under the pointer (the greatest
// depth; on equal depth the first in the canvas's graphic order). Nothing blocks the cast (no physics
// test), so a hit at any finite distance of 0 or more counts.
//
// Event camera (world-space canvases): TargetCamera when set (template field "TargetCamera", an object
// carrying a camera); otherwise the camera the base raycaster would use, taken on the first cast that
// finds one and kept. The canvas is the one on the same object, taken when the component wakes.
// m_RaycastResults collects the candidates of a cast and is reused, so a cast allocates nothing once it
// has grown to the panel's size. The run's thread only; a cast changes nothing but the cached camera.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/GraphicRaycaster.h"

namespace game {

class VornGraphicRaycaster : public engine::RegisteredComponent<VornGraphicRaycaster, engine::GraphicRaycaster> {
public:
  static constexpr std::string_view kTypeName = "VornGraphicRaycaster";
  static void DescribeFields(engine::FieldTable<VornGraphicRaycaster>& fields) {
    fields.Field("TargetCamera", &VornGraphicRaycaster::TargetCamera);
  }

  void Raycast(glm::vec2 screenPoint, std::vector<engine::RaycastResult>& out) override;

  engine::WeakRef<engine::EventCamera> TargetCamera;

protected:
  void Awake() override;
  [[nodiscard]] engine::EventCamera* EventCameraFor(const engine::Canvas& canvas) const override;

private:
  struct Candidate {
    const engine::CanvasGraphic* graphic = nullptr;
    engine::GraphicHit hit;
  };

  engine::WeakRef<engine::Canvas> canvas;
  std::vector<Candidate> m_RaycastResults;
  mutable engine::WeakRef<engine::EventCamera> m_cachedCamera;
};

} // namespace game
