/*
 * Turns anchors, pivot and size delta into a local x/y on the Transform, and reads outside moves
 * of that Transform back as anchored positions. Sizes are not stored: each request climbs the
 * parent rects to a driven root or to a rect without a parent rect. Placement goes through LayOut,
 * which records the parent, reference point and x/y it used so that the next pass can tell a
 * foreign move from its own. Anchor, pivot and size setters only mark the canvas stale, while
 * SetAnchoredPosition writes the Transform at once.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

glm::vec2 XY(const glm::vec3& v) { return {v.x, v.y}; }

// Keeps z, and leaves the Transform untouched when x and y already match.
void SetLocalXY(Transform& transform, glm::vec2 xy) {
  const glm::vec3& local = transform.LocalPosition();
  if (local.x != xy.x || local.y != xy.y) {
    transform.SetLocalPosition({xy.x, xy.y, local.z});
  }
}

} // namespace

// Lays out the rects above as well, so the first placement uses up-to-date parents.
void RectTransform::Awake() { LayoutChain(); }

void RectTransform::MarkLayoutStale() const {
  if (GameObject* owner = OwnerIfAttached()) {
    Canvas::MarkFrom(*owner); // no canvas above: nothing is laid out against this rect yet
  }
}

// Setting an equal value marks nothing, so repeated calls cause no new layout. The Transform
// itself moves only at the next layout.
void RectTransform::SetAnchorMin(glm::vec2 anchor) {
  if (anchor != m_anchorMin) {
    m_anchorMin = anchor;
    MarkLayoutStale();
  }
}
void RectTransform::SetAnchorMax(glm::vec2 anchor) {
  if (anchor != m_anchorMax) {
    m_anchorMax = anchor;
    MarkLayoutStale();
  }
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  SetAnchorMin(min);
  SetAnchorMax(max);
}
void RectTransform::SetPivot(glm::vec2 pivot) {
  if (pivot != m_pivot) {
    m_pivot = pivot;
    MarkLayoutStale();
  }
}
void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
  if (sizeDelta != m_sizeDelta) {
    m_sizeDelta = sizeDelta;
    MarkLayoutStale();
  }
}

// Looks at the direct parent only: a plain object in between ends the rect chain, even if a
// RectTransform sits higher up.
RectTransform* RectTransform::ParentRect() const {
  Transform* parent = transform().Parent();
  return parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::DrivingCanvas() const {
  Canvas* canvas = gameObject().GetComponent<Canvas>();
  if (canvas == nullptr || !canvas->Enabled() || canvas->RenderMode() != CanvasRenderMode::ScreenSpaceOverlay ||
      !canvas->IsRootCanvas()) {
    return nullptr;
  }
  return canvas;
}

// With a parent 800 wide, anchors 0.25 to 0.75 and size delta 20, the width is 800 * 0.5 + 20 =
// 420. On stretched anchors a negative delta acts as a margin.
glm::vec2 RectTransform::SizeIn(glm::vec2 parentSize) const {
  return parentSize * (m_anchorMax - m_anchorMin) + m_sizeDelta;
}

glm::vec2 RectTransform::Size() const {
  if (const Canvas* canvas = DrivingCanvas()) {
    return canvas->ScreenCanvasSize();
  }
  const RectTransform* parent = ParentRect();
  // Without a parent rect the anchors contribute nothing and the size is the size delta alone.
  return SizeIn(parent != nullptr ? parent->Size() : glm::vec2(0.0f));
}

UiRect RectTransform::LocalRect() const {
  const glm::vec2 size = Size();
  const glm::vec2 min = -m_pivot * size;
  return {min, min + size};
}

// Example on one axis: a parent of size 200 with pivot 0.5 starts at -100; anchors 0 to 1 and an
// own pivot of 0.25 give -100 + 200 * 0.25 = -50.
glm::vec2 RectTransform::AnchorReference(glm::vec2 parentSize, glm::vec2 parentPivot) const {
  const glm::vec2 parentMin = -parentPivot * parentSize;
  return parentMin + parentSize * (m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot);
}

// Gives the value the next LayOut would settle on, without writing anything; the cases here must
// stay in step with those there.
glm::vec2 RectTransform::AnchoredPosition() const {
  const glm::vec2 local = XY(transform().LocalPosition());
  const RectTransform* parent = ParentRect();
  if (parent == nullptr || DrivingCanvas() != nullptr) {
    return local;
  }
  if (!m_laidOut) {
    return m_anchoredPosition;
  }
  if (transform().Parent() != m_laidOutParent) {
    return local - AnchorReference(parent->Size(), parent->m_pivot);
  }
  // A move is measured against the reference it was made under, because the parent may have
  // changed size since.
  if (local != m_laidOutLocal) {
    return local - m_laidOutReference;
  }
  return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  m_anchoredPosition = position;
  const RectTransform* parent = ParentRect();
  if (parent == nullptr || DrivingCanvas() != nullptr) {
    SetLocalXY(transform(), position);
    return;
  }
  // Refreshes the layout record along with the Transform; otherwise the next LayOut would take
  // this write for an outside move and measure it against the old reference.
  const glm::vec2 reference = AnchorReference(parent->Size(), parent->m_pivot);
  SetLocalXY(transform(), reference + position);
  m_laidOut = true;
  m_laidOutParent = transform().Parent();
  m_laidOutReference = reference;
  m_laidOutLocal = XY(transform().LocalPosition());
}

void RectTransform::LayOut(const RectTransform* parent, glm::vec2 parentSize, const Canvas* driver) {
  Transform& own = transform();
  if (driver != nullptr) {
    driver->DriveRootRect(*this);
    m_laidOut = false; // placed by the canvas; the anchored position plays no part
    return;
  }
  const glm::vec2 local = XY(own.LocalPosition());
  if (parent == nullptr) {
    m_anchoredPosition = local;
    m_laidOut = false;
    return;
  }
  const glm::vec2 reference = AnchorReference(parentSize, parent->m_pivot);
  // Example: reference 100 and anchored 20 left x at 120. A script moves x to 150 and the parent's
  // growth shifts the reference to 130. The anchored position becomes 150 - 100 = 50, and x ends
  // at 130 + 50 = 180.
  if (m_laidOut) {
    if (own.Parent() != m_laidOutParent) {
      m_anchoredPosition = local - reference; // reparented: SetParent chose the local position
    } else if (local != m_laidOutLocal) {
      m_anchoredPosition = local - m_laidOutReference; // moved since the last layout: adopt the move
    }
  }
  SetLocalXY(own, reference + m_anchoredPosition);
  m_laidOut = true;
  m_laidOutParent = own.Parent();
  m_laidOutReference = reference;
  // Read back from the Transform because the next pass compares for exact equality.
  m_laidOutLocal = XY(own.LocalPosition());
}

// Recurses first, so parents are placed before their children.
void RectTransform::LayoutChain() {
  RectTransform* parent = ParentRect();
  if (parent != nullptr) {
    parent->LayoutChain();
  }
  LayOut(parent, parent != nullptr ? parent->Size() : glm::vec2(0.0f), DrivingCanvas());
}

// With anchored position 10, size delta 100 and pivot 0.5, the offsets are -40 and 60.
glm::vec2 RectTransform::OffsetMin() const { return AnchoredPosition() - m_sizeDelta * m_pivot; }
glm::vec2 RectTransform::OffsetMax() const { return AnchoredPosition() + m_sizeDelta * (glm::vec2(1.0f) - m_pivot); }

// Continuing that example, setting -20 gives delta 20, size delta 80 and anchored position 10 + 20
// * 0.5 = 20, so the upper offset stays 20 + 40 = 60. The delta is taken first because OffsetMin
// depends on the size delta.
void RectTransform::SetOffsetMin(glm::vec2 offset) {
  const glm::vec2 delta = offset - OffsetMin();
  const glm::vec2 anchored = AnchoredPosition();
  SetSizeDelta(m_sizeDelta - delta);
  SetAnchoredPosition(anchored + delta * (glm::vec2(1.0f) - m_pivot));
}

// Growth moves the pivot by its own fraction of the delta, which holds the lower-left corner
// still.
void RectTransform::SetOffsetMax(glm::vec2 offset) {
  const glm::vec2 delta = offset - OffsetMax();
  const glm::vec2 anchored = AnchoredPosition();
  SetSizeDelta(m_sizeDelta + delta);
  SetAnchoredPosition(anchored + delta * m_pivot);
}

// The position comes last, since SetAnchoredPosition computes its reference from the anchors just
// set.
void RectTransform::Stretch() {
  SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  SetSizeDelta(glm::vec2(0.0f));
  SetAnchoredPosition(glm::vec2(0.0f));
}

void RectTransform::PlaceAtTopLeft(glm::vec2 topLeft, glm::vec2 size) {
  SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  SetPivot({0.0f, 1.0f});
  SetSizeDelta(size);
  // Local y points up while topLeft.y counts down: (30, 20) becomes (30, -20).
  SetAnchoredPosition({topLeft.x, -topLeft.y});
}

void RectTransform::GetWorldCorners(std::array<glm::vec3, 4>& corners) {
  // TransformPoint reads the Transforms above too, so all of them must be placed before the
  // corners are taken.
  LayoutChain();
  const UiRect rect = LocalRect();
  const Transform& own = transform();
  corners[0] = own.TransformPoint({rect.min.x, rect.min.y, 0.0f});
  corners[1] = own.TransformPoint({rect.min.x, rect.max.y, 0.0f});
  corners[2] = own.TransformPoint({rect.max.x, rect.max.y, 0.0f});
  corners[3] = own.TransformPoint({rect.max.x, rect.min.y, 0.0f});
}

// Disabled canvases are skipped and the climb goes on; objects without a RectTransform do not stop
// it.
Canvas* RectTransform::GetCanvas() const {
  for (const Transform* t = &transform(); t != nullptr; t = t->Parent()) {
    Canvas* canvas = t->gameObject().GetComponent<Canvas>();
    if (canvas != nullptr && canvas->Enabled()) {
      return canvas;
    }
  }
  return nullptr;
}

UiRect RectTransform::CanvasRect() {
  Canvas* canvas = GetCanvas();
  if (canvas == nullptr) {
    return {};
  }
  RectTransform* rootRect = canvas->RootCanvas().gameObject().GetComponent<RectTransform>();
  if (rootRect == nullptr) {
    return {};
  }
  std::array<glm::vec3, 4> corners;
  GetWorldCorners(corners);
  // Root local space has its origin at the pivot; subtracting the rect's minimum moves it to the
  // bottom-left corner.
  const glm::vec2 origin = rootRect->LocalRect().min;
  const Transform& rootTransform = rootRect->transform();
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Starts inverted so that the first corner sets both ends. A rotated element yields its
  // enclosing axis-aligned box.
  UiRect bounds{{inf, inf}, {-inf, -inf}};
  for (const glm::vec3& corner : corners) {
    const glm::vec2 p = XY(rootTransform.InverseTransformPoint(corner)) - origin;
    bounds.min = glm::min(bounds.min, p);
    bounds.max = glm::max(bounds.max, p);
  }
  return bounds;
}

GameObject& CreateUiObject(std::string name, Transform* parent) {
  // The parent is given at creation, so the rect's Awake layout can already find it.
  GameObject& object = GameObject::Create(std::move(name), parent);
  object.AddComponent<RectTransform>();
  return object;
}

} // namespace engine
