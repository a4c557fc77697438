// RectTransform: the rectangle a UI element occupies inside its parent's rectangle.
//
// A component next to the object's Transform (create UI objects with CreateUiObject, which adds one).
// The Transform stays the one truth for where the element is: its local position is the pivot's place
// in the parent's local space, so tweens, SetParent and scripts that move the Transform keep working.
// The RectTransform adds the layout data on top:
//   anchorMin/anchorMax  corners of the anchor box, as fractions of the parent's rect (0..1 each axis;
//                        equal corners pin the element to a point, different ones stretch it)
//   pivot                the point of the element's own rect its position refers to (0..1 each axis)
//   sizeDelta            size minus the anchor box's size, in canvas units (the size when anchors meet)
//   anchoredPosition     the pivot's offset from the anchor reference point, in canvas units
// so that  size = parentSize * (anchorMax - anchorMin) + sizeDelta  and
//   localPosition.xy = parentRectMin + parentSize * lerp(anchorMin, anchorMax, pivot) + anchoredPosition.
// Offsets (offsetMin/offsetMax) are the rect's lower-left and upper-right corners relative to the anchor
// box's corners; setting one keeps the other corner where it is.
//
// Keeping the two views in step ("layout"): when a rect is laid out — at its Awake, at every
// Canvas::UpdateAll (the event system runs one each frame and the renderer before it draws) and for the
// chain above a rect whenever world corners or screen rects are asked for — the anchored position is
// applied to the Transform, except that a Transform moved since the last layout is adopted first
// (anchoredPosition = its new place relative to the anchor point it was laid out against). A parent
// that changes size therefore carries its children along by their anchors, and a moved child keeps its
// move. A rect reparented under another rect keeps the local position SetParent gave it. A rect whose
// parent has no RectTransform (a canvas root, a panel in the 3D world) is placed by its Transform alone:
// its anchored position simply is its local x/y. Before the first layout the anchored position field
// wins over the Transform's x/y (templates write anchoredPosition; the Transform's z is always kept).
// The root rect of a screen-space canvas is driven by its Canvas (size and placement follow the screen).
//
// Canvases keep their layout until an input changes: the setters here that change a size, an anchor or the
// pivot mark the canvas the rect lies on (Canvas.h); a Transform move needs no new layout (it is adopted
// whenever the rect is laid out next, and AnchoredPosition reads it at once).
//
// The run's thread only. Nothing here changes the hierarchy, so every call is safe during a walk.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiKind.h"

namespace engine {

class Canvas;
class ComponentRegistry;

class RectTransform final : public Component {
public:
  RectTransform() { SetKind(KindOf(UiKind::Rect)); }
  [[nodiscard]] std::string_view TypeName() const override { return "RectTransform"; }

  // Layout data (see the header block for units).
  [[nodiscard]] glm::vec2 AnchorMin() const { return m_anchorMin; }
  void SetAnchorMin(glm::vec2 anchor);
  [[nodiscard]] glm::vec2 AnchorMax() const { return m_anchorMax; }
  void SetAnchorMax(glm::vec2 anchor);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  [[nodiscard]] glm::vec2 Pivot() const { return m_pivot; }
  void SetPivot(glm::vec2 pivot);
  [[nodiscard]] glm::vec2 SizeDelta() const { return m_sizeDelta; }
  void SetSizeDelta(glm::vec2 sizeDelta);

  // The pivot's offset from the anchor reference point, including Transform moves not yet laid out.
  [[nodiscard]] glm::vec2 AnchoredPosition() const;
  // Moves the Transform at once.
  void SetAnchoredPosition(glm::vec2 position);

  [[nodiscard]] glm::vec2 OffsetMin() const;
  [[nodiscard]] glm::vec2 OffsetMax() const;
  void SetOffsetMin(glm::vec2 offset);
  void SetOffsetMax(glm::vec2 offset);
  // Anchors at the parent's corners with zero offsets: the element covers its parent exactly.
  void Stretch();
  // Anchor and pivot at the parent's top-left corner: the element's top-left corner lies topLeft
  // units right of and below the parent's, as screens are laid out in reference pixels.
  void PlaceAtTopLeft(glm::vec2 topLeft, glm::vec2 size);

  // Size in canvas units, from the parent chain as it is now.
  [[nodiscard]] glm::vec2 Size() const;
  // The rect in local space (origin at the pivot).
  [[nodiscard]] UiRect LocalRect() const;

  // World corners in the order bottom-left, top-left, top-right, bottom-right. Lays out the chain above
  // first. For a screen-space canvas world x/y are screen pixels.
  void GetWorldCorners(std::array<glm::vec3, 4>& corners);
  // Bounds in the root canvas's units, origin at the root canvas rect's bottom-left corner. At the
  // reference resolution these are reference pixels with y up. Empty when the element is on no canvas.
  [[nodiscard]] UiRect CanvasRect();
  // The nearest enabled Canvas at or above this object, or null.
  [[nodiscard]] Canvas* GetCanvas() const;

  // Lays out this rect and every rect above it (what GetWorldCorners does first).
  void LayoutChain();

private:
  friend class Canvas;
  friend void RegisterUiComponents(ComponentRegistry& registry);

  void Awake() override;

  [[nodiscard]] RectTransform* ParentRect() const;
  // Anchor reference point in the parent's local space, for a parent of the given size and pivot.
  [[nodiscard]] glm::vec2 AnchorReference(glm::vec2 parentSize, glm::vec2 parentPivot) const;
  [[nodiscard]] glm::vec2 SizeIn(glm::vec2 parentSize) const;
  // The canvas that drives this rect's size and placement (a root screen-space canvas on this object).
  [[nodiscard]] Canvas* DrivingCanvas() const;
  // One layout step, given the parent rect (null when the parent has none), its size, and the canvas
  // that drives this rect (null for all but a root screen-space canvas's own rect).
  void LayOut(const RectTransform* parent, glm::vec2 parentSize, const Canvas* driver);
  // A layout input changed (anchors, pivot, size): the canvas this rect lies on lays out again.
  void MarkLayoutStale() const;

  glm::vec2 m_anchorMin{0.5f};        // fractions of the parent's rect, 0..1
  glm::vec2 m_anchorMax{0.5f};        // fractions of the parent's rect, 0..1
  glm::vec2 m_pivot{0.5f};            // fractions of the own rect, 0..1
  glm::vec2 m_sizeDelta{100.0f};      // canvas units
  glm::vec2 m_anchoredPosition{0.0f}; // canvas units

  // Last layout: the parent and anchor reference it used and the local x/y it left on the Transform.
  bool m_laidOut = false;
  const Transform* m_laidOutParent = nullptr; // compared only, never dereferenced
  glm::vec2 m_laidOutReference{0.0f};
  glm::vec2 m_laidOutLocal{0.0f};
};

// A new active object with a RectTransform (anchors and pivot centred, 100x100), under parent.
GameObject& CreateUiObject(std::string name, Transform* parent = nullptr);

} // namespace engine
