// GraphicRaycaster: finds the graphics of one canvas under a screen point.
//
// Put one on each canvas the pointer should reach (a nested canvas needs its own: a raycaster only
// sees the graphics that belong to its canvas). The event system asks every active, enabled raycaster
// and merges what they report (EventSystem::RaycastAll orders the merged list).
//
// The base cast, per graphic of its canvas in Canvas::Graphics order: skip it unless it is a raycast
// target under a canvas group that blocks raycasts; skip it when AcceptsGraphic says no; meet the ray
// (screen space: straight into the screen; world space: through the canvas's event camera) with the
// graphic's plane — graphics seen edge-on or, with ignoreReversedGraphics, from behind are skipped, and
// so are those behind the ray's origin or with a collapsed (zero-scale) rect; report it when the point lies
// in its rect. Results come out top-most first (larger depth first).
//
// Game code derives from it: override AcceptsGraphic to skip elements, Raycast to post-process (call the
// base, then trim what it appended), EventCameraFor to choose the camera. Raycast appends to `out` and
// must not clear it; nothing here allocates once `out` has grown to the UI's size. The run's thread only;
// a cast changes nothing.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class ComponentRegistry;
class GameObject;
class Graphic;
class GraphicRaycaster;

struct RaycastResult {
  Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  glm::vec3 worldPosition{0.0f}; // where the ray met the graphic
  float distance = 0;            // along the ray; 0 in screen space
  float canvasDistance = 0;      // nearest hit of the same canvas (orders world-space canvases); 0 in screen space
  int depth = 0;                 // CanvasGraphic::depth
  int sortOrder = 0;             // the canvas's effective sort order
  int drawRank = 0;              // the canvas's place in Canvas::DrawOrder
  bool screenSpace = true;
  bool interactable = true; // CanvasGraphic::interactable

  [[nodiscard]] GameObject* Object() const;
};

class GraphicRaycaster : public Component {
public:
  ~GraphicRaycaster() override;
  [[nodiscard]] std::string_view TypeName() const override { return "GraphicRaycaster"; }

  [[nodiscard]] bool IgnoreReversedGraphics() const { return m_ignoreReversedGraphics; }
  void SetIgnoreReversedGraphics(bool ignore) { m_ignoreReversedGraphics = ignore; }

  // The canvas on this object (null when there is none or it is disabled).
  [[nodiscard]] Canvas* GetCanvas() const;

  // Appends the hits under screenPoint (screen pixels, origin bottom left), top-most first.
  virtual void Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& out);

  // Raycasters that are active and enabled, in the order they were enabled.
  static const std::vector<GraphicRaycaster*>& Active();

protected:
  // Whether the cast may report this graphic at all; the base takes every candidate.
  virtual bool AcceptsGraphic(const CanvasGraphic& /*candidate*/) const { return true; }
  // The camera of a world-space canvas; the base uses the canvas's (Canvas::EventCameraOrMain).
  virtual EventCamera* EventCameraFor(const Canvas& canvas) const { return canvas.EventCameraOrMain(); }

  void OnEnable() override;
  void OnDisable() override;

private:
  friend void RegisterUiComponents(ComponentRegistry& registry);

  bool m_ignoreReversedGraphics = true;
  bool m_registered = false;
};

// Where the ray meets the graphic's rect, if it does (see the base cast above). Shared with derived casts.
struct GraphicHit {
  glm::vec3 worldPosition{0.0f};
  float distance = 0;
};
[[nodiscard]] bool HitGraphic(const CanvasGraphic& candidate, const Ray& ray, bool ignoreReversed, GraphicHit& hit);

} // namespace engine
