#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pointer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

struct DrawKey;

struct CanvasRegistry {
  std::vector<Canvas*> enabled;   // in the order they were enabled
  std::vector<Canvas*> drawOrder; // as of the last sort
  std::vector<DrawKey> keys;      // scratch of the sort
  long long nextSequence = 1;
  glm::vec2 screenSize = Canvas::DefaultReferenceResolution;
  ScreenInsets safeArea;
  bool orderStale = true;  // canvases came, went, moved or changed their sorting
  bool layoutStale = true; // some canvas is marked
  EngineContext* context;  // whose hierarchy listener this is
  CanvasRegistry();
  ~CanvasRegistry();
  CanvasRegistry(const CanvasRegistry&) = delete;
  CanvasRegistry& operator=(const CanvasRegistry&) = delete;
};

CanvasRegistry& Registry() { return EngineContext::Current().Module<CanvasRegistry>(); }
CanvasRegistry* RegistryIfAny() { return EngineContext::Current().FindModule<CanvasRegistry>(); }

// Sort keys of one sort, kept beside the canvases so the comparison does not climb the hierarchy.
struct DrawKey {
  Canvas* canvas;
  bool screenSpace;
  int sortOrder;
  int nesting;
  long long sequence;
};

// The component of a toolkit kind on an object, cast by its kind (set by the class's constructor).
template <class T> T* KindOn(const GameObject& object, UiKind kind) {
  return static_cast<T*>(object.FindKind(KindOf(kind)));
}

// The first enabled canvas on an object, or null (a cheap "no" for objects that never had one).
Canvas* EnabledCanvasOn(const GameObject& object) {
  if (!object.MayHaveKind(KindOf(UiKind::Canvas))) {
    return nullptr;
  }
  for (const auto& owned : object.Components()) {
    if (owned->Kind() == KindOf(UiKind::Canvas) && owned->Enabled()) {
      return static_cast<Canvas*>(owned.get());
    }
  }
  return nullptr;
}

// The scene's cameras for the UI, in hierarchy order: the first enabled EventCamera on an active object
// tagged "MainCamera" ends the walk; the first enabled one of any tag is kept in case none is tagged.
EventCamera* FindEventCamera(const Transform& node, EventCamera*& firstEnabled) {
  const GameObject& object = node.gameObject();
  if (!object.ActiveInHierarchy()) {
    return nullptr;
  }
  for (const auto& owned : object.Components()) {
    auto* camera = dynamic_cast<EventCamera*>(owned.get());
    if (camera == nullptr || !camera->Enabled() || camera->IsDestroyPending()) {
      continue;
    }
    if (object.CompareTag("MainCamera")) {
      return camera;
    }
    if (firstEnabled == nullptr) {
      firstEnabled = camera;
    }
  }
  for (const Transform* child : node.Children()) {
    if (EventCamera* camera = FindEventCamera(*child, firstEnabled)) {
      return camera;
    }
  }
  return nullptr;
}

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

CanvasRegistry::CanvasRegistry() : context(&EngineContext::Current()) {
  enabled.reserve(16);
  drawOrder.reserve(16);
  keys.reserve(16);
  context->SetHierarchyListener(&Canvas::OnHierarchyChanged);
}

CanvasRegistry::~CanvasRegistry() {
  if (context->GetHierarchyListener() == &Canvas::OnHierarchyChanged) {
    context->SetHierarchyListener(nullptr);
  }
}

} // namespace

Canvas::~Canvas() {
  if (m_registered) {
    std::erase(Registry().enabled, this);
    std::erase(Registry().drawOrder, this);
    Registry().orderStale = true;
  }
}

void Canvas::OnEnable() {
  CanvasRegistry& registry = Registry();
  if (!m_registered) {
    registry.enabled.push_back(this);
    m_registered = true;
  }
  m_enableSequence = registry.nextSequence++;
  registry.orderStale = true;
  SettingsChanged();
}

void Canvas::OnDisable() {
  CanvasRegistry& registry = Registry();
  if (m_registered) {
    std::erase(registry.enabled, this);
    std::erase(registry.drawOrder, this);
    m_registered = false;
  }
  registry.orderStale = true;
  m_graphics.clear();
  MarkFrom(gameObject()); // the canvas above takes this subtree back
}

void Canvas::SettingsChanged() {
  m_layoutStale = true;
  if (GameObject* owner = OwnerIfAttached()) {
    CanvasRegistry& registry = Registry();
    registry.orderStale = true;
    registry.layoutStale = true;
    MarkFrom(*owner);
  }
}

bool Canvas::MarkFrom(GameObject& object) {
  for (Transform* t = &object.transform(); t != nullptr; t = t->Parent()) {
    Canvas* canvas = EnabledCanvasOn(t->gameObject());
    if (canvas == nullptr) {
      continue;
    }
    canvas->m_layoutStale = true;
    if (CanvasRegistry* registry = RegistryIfAny()) {
      registry->layoutStale = true;
    }
    if (t != &object.transform()) {
      return true;
    }
    // A canvas on the object itself: the one above lists or skips this subtree, so it lays out too.
    for (Transform* up = t->Parent(); up != nullptr; up = up->Parent()) {
      if (Canvas* above = EnabledCanvasOn(up->gameObject())) {
        above->m_layoutStale = true;
        break;
      }
    }
    return true;
  }
  return false;
}

void Canvas::MarkLayoutStale(GameObject& object) {
  if (!MarkFrom(object)) {
    MarkAllStale(); // a group above root canvases: each of them reads it
  }
}

void Canvas::MarkAllStale() {
  CanvasRegistry& registry = Registry();
  for (Canvas* canvas : registry.enabled) {
    canvas->m_layoutStale = true;
  }
  registry.layoutStale = true;
}

void Canvas::OnHierarchyChanged(GameObject& object, HierarchyChange change) {
  if (change == HierarchyChange::Parent) {
    // Canvases in the moved subtree may now be nested in another one, or no longer be.
    Registry().orderStale = true;
  }
  MarkFrom(object);
}

glm::vec2 Canvas::ScreenSize() { return Registry().screenSize; }

void Canvas::SetScreenSize(glm::vec2 pixels) {
  CanvasRegistry& registry = Registry();
  const glm::vec2 size = glm::max(pixels, glm::vec2(1.0f));
  if (size != registry.screenSize) {
    registry.screenSize = size;
    MarkAllStale();
  }
}

ScreenInsets Canvas::SafeArea() { return Registry().safeArea; }

void Canvas::SetSafeArea(ScreenInsets pixels) {
  CanvasRegistry& registry = Registry();
  const ScreenInsets insets{std::max(pixels.left, 0.0f), std::max(pixels.top, 0.0f), std::max(pixels.right, 0.0f),
                            std::max(pixels.bottom, 0.0f)};
  if (insets != registry.safeArea) {
    registry.safeArea = insets;
    MarkAllStale();
  }
}

glm::vec2 Canvas::ReferenceToScreen(glm::vec2 reference) {
  const glm::vec2 screen = ScreenSize();
  const glm::vec2 scaled = reference * screen / PointerInput::ReferenceSize;
  return {scaled.x, screen.y - scaled.y};
}

glm::vec2 Canvas::ScreenToReference(glm::vec2 screenPoint) {
  const glm::vec2 screen = ScreenSize();
  return glm::vec2(screenPoint.x, screen.y - screenPoint.y) * PointerInput::ReferenceSize / screen;
}

Canvas* Canvas::ParentCanvas() const {
  for (const Transform* t = transform().Parent(); t != nullptr; t = t->Parent()) {
    if (Canvas* canvas = EnabledCanvasOn(t->gameObject())) {
      return canvas;
    }
  }
  return nullptr;
}

Canvas& Canvas::RootCanvas() {
  Canvas* root = this;
  while (Canvas* parent = root->ParentCanvas()) {
    root = parent;
  }
  return *root;
}

const Canvas& Canvas::RootCanvas() const { return const_cast<Canvas*>(this)->RootCanvas(); }

int Canvas::EffectiveSortOrder() const {
  const Canvas* parent = ParentCanvas();
  return parent == nullptr || m_overrideSorting ? m_sortOrder : parent->EffectiveSortOrder();
}

float Canvas::ScaleFactor() const {
  const Canvas& root = RootCanvas();
  if (root.m_renderMode == CanvasRenderMode::WorldSpace) {
    return 1.0f;
  }
  if (root.m_scaleMode == CanvasScaleMode::ConstantPixelSize) {
    return root.m_constantScaleFactor > 0 ? root.m_constantScaleFactor : 1.0f;
  }
  const glm::vec2 reference = glm::max(root.m_referenceResolution, glm::vec2(1.0f));
  if (root.m_scaleMode == CanvasScaleMode::FitInside) {
    const glm::vec2 safe = SafeRect().Size();
    return std::min(safe.x / reference.x, safe.y / reference.y);
  }
  const glm::vec2 screen = ScreenSize();
  const float match = std::clamp(root.m_matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::ScreenCanvasSize() const { return ScreenArea().Size() / ScaleFactor(); }

UiRect Canvas::SafeRect() {
  const glm::vec2 screen = ScreenSize();
  const ScreenInsets& insets = Registry().safeArea;
  const UiRect safe{{insets.left, insets.bottom}, {screen.x - insets.right, screen.y - insets.top}};
  if (safe.max.x - safe.min.x < 1.0f || safe.max.y - safe.min.y < 1.0f) {
    return {{0.0f, 0.0f}, screen};
  }
  return safe;
}

UiRect Canvas::ScreenArea() const {
  const Canvas& root = RootCanvas();
  if (root.m_renderMode == CanvasRenderMode::WorldSpace || root.m_scaleMode != CanvasScaleMode::FitInside) {
    return {{0.0f, 0.0f}, ScreenSize()};
  }
  const UiRect safe = SafeRect();
  const glm::vec2 reference = glm::max(root.m_referenceResolution, glm::vec2(1.0f));
  const float widest = std::max(reference.x, safe.Size().y / ScaleFactor() * kWidestFitAspect);
  const float width = std::min(safe.Size().x, widest * ScaleFactor());
  const float left = safe.min.x + (safe.Size().x - width) * 0.5f;
  return {{left, safe.min.y}, {left + width, safe.max.y}};
}

EventCamera* Canvas::EventCameraOrMain() const {
  if (EventCamera* camera = m_worldCamera.Get()) {
    return camera;
  }
  if (EventCamera* camera = RootCanvas().m_worldCamera.Get()) {
    return camera; // a nested canvas is seen through its root's camera
  }
  EventCamera* firstEnabled = nullptr;
  for (const GameObject* root : gameObject().scene().Roots()) {
    if (EventCamera* main = FindEventCamera(root->transform(), firstEnabled)) {
      return main;
    }
  }
  return firstEnabled;
}

void Canvas::DriveRootRect(RectTransform& rect) const {
  Transform& t = rect.transform();
  const float scale = ScaleFactor();
  const UiRect area = ScreenArea();
  const glm::vec3 position(area.min + rect.Pivot() * area.Size(), 0.0f);
  // Tolerances keep a steady screen from touching the transform (and its version) every frame.
  if (!Near(t.Position(), position, 1e-3f)) {
    t.SetPosition(position);
  }
  if (std::abs(std::abs(glm::dot(t.Rotation(), glm::quat(1, 0, 0, 0))) - 1.0f) > 1e-6f) {
    t.SetRotation(glm::quat(1, 0, 0, 0));
  }
  const glm::vec3 parentScale = t.Parent() != nullptr ? t.Parent()->LossyScale() : glm::vec3(1.0f);
  auto divide = [](float a, float b) { return b == 0.0f ? a : a / b; };
  const glm::vec3 local{divide(scale, parentScale.x), divide(scale, parentScale.y), divide(scale, parentScale.z)};
  if (!Near(t.LocalScale(), local, 1e-6f * std::max(1.0f, scale))) {
    t.SetLocalScale(local);
  }
}

Canvas::GroupState Canvas::GroupStateAbove() const {
  GroupState state;
  for (const Transform* t = transform().Parent(); t != nullptr; t = t->Parent()) {
    const CanvasGroup* group = KindOn<CanvasGroup>(t->gameObject(), UiKind::Group);
    if (group != nullptr && group->Enabled() && t->gameObject().ActiveInHierarchy()) {
      state.alpha *= group->Alpha();
      state.interactable = state.interactable && group->Interactable();
      state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
    }
  }
  return state;
}

void Canvas::Rebuild() {
  m_graphics.clear();
  RectTransform* rect = KindOn<RectTransform>(gameObject(), UiKind::Rect);
  if (rect == nullptr) {
    return; // a canvas without a RectTransform has nothing to lay out against
  }
  const RectTransform* parentRect = rect->ParentRect();
  Walk(transform(), parentRect, parentRect != nullptr ? parentRect->Size() : glm::vec2(0.0f), GroupStateAbove(), true);
}

void Canvas::Walk(Transform& node, const RectTransform* parentRect, glm::vec2 parentSize, GroupState state,
                  bool isOwnRoot) {
  GameObject& object = node.gameObject();
  if (!object.ActiveInHierarchy()) {
    return;
  }
  // What the layout needs of this object: its rect, its group, and whether a nested canvas starts here.
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
  for (const auto& owned : object.Components()) {
    Component& component = *owned;
    switch (static_cast<UiKind>(component.Kind())) {
    case UiKind::Rect: rect = rect != nullptr ? rect : static_cast<RectTransform*>(&component); break;
    case UiKind::Group:
      if (group == nullptr && component.Enabled()) {
        group = static_cast<CanvasGroup*>(&component);
      }
      break;
    case UiKind::Canvas:
      if (!isOwnRoot && component.Enabled()) {
        return; // a nested canvas lays out and lists its own subtree
      }
      break;
    default: break;
    }
  }
  if (group != nullptr) {
    state.alpha *= group->Alpha();
    state.interactable = state.interactable && group->Interactable();
    state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
  }

  glm::vec2 size{0.0f};
  if (rect != nullptr) {
    const Canvas* driver =
        isOwnRoot && m_renderMode == CanvasRenderMode::ScreenSpaceOverlay && ParentCanvas() == nullptr ? this : nullptr;
    rect->LayOut(parentRect, parentSize, driver);
    size = driver != nullptr ? ScreenCanvasSize() : rect->SizeIn(parentSize);
    const glm::vec2 min = -rect->Pivot() * size;
    const UiRect localRect{min, min + size};
    for (const auto& owned : object.Components()) {
      Component& component = *owned;
      const std::uint8_t kind = component.Kind();
      if (IsGraphicKind(kind)) {
        if (component.Enabled()) {
          m_graphics.push_back({static_cast<Graphic*>(&component), rect, localRect, state.alpha, state.interactable,
                                state.blocksRaycasts, static_cast<int>(m_graphics.size())});
        }
      } else if (kind == KindOf(UiKind::Button)) {
        static_cast<Button*>(&component)->SetGroupsAllowInteraction(state.interactable);
      }
    }
  }
  for (Transform* child : node.Children()) {
    Walk(*child, rect, size, state, false);
  }
}

void Canvas::SortDrawOrder() {
  CanvasRegistry& registry = Registry();
  // Each canvas's parent canvas first, one climb of the hierarchy each (floating texts come and go as
  // canvases several times a second); the sort keys then follow those links.
  std::vector<DrawKey>& keys = registry.keys;
  keys.clear();
  for (Canvas* canvas : registry.enabled) {
    if (!canvas->IsActiveAndEnabled()) {
      canvas->m_graphics.clear();
      continue;
    }
    // A canvas nested in another one now, or no longer, lays out against its new parent.
    Canvas* parent = canvas->ParentCanvas();
    if (parent != canvas->m_parentCanvas) {
      canvas->m_parentCanvas = parent;
      canvas->m_layoutStale = true;
      registry.layoutStale = true;
    }
    keys.push_back({canvas, false, 0, 0, canvas->m_enableSequence});
  }
  for (DrawKey& key : keys) {
    const Canvas* sorting = key.canvas; // the nearest canvas up the links that sets the sort order
    while (sorting->m_parentCanvas != nullptr && !sorting->m_overrideSorting) {
      sorting = sorting->m_parentCanvas;
    }
    key.sortOrder = sorting->m_sortOrder;
    const Canvas* root = key.canvas;
    for (; root->m_parentCanvas != nullptr; root = root->m_parentCanvas) {
      ++key.nesting;
    }
    key.screenSpace = root->m_renderMode == CanvasRenderMode::ScreenSpaceOverlay;
  }
  std::sort(keys.begin(), keys.end(), [](const DrawKey& a, const DrawKey& b) {
    if (a.screenSpace != b.screenSpace) {
      return !a.screenSpace;
    }
    if (a.sortOrder != b.sortOrder) {
      return a.sortOrder < b.sortOrder;
    }
    if (a.nesting != b.nesting) {
      return a.nesting < b.nesting;
    }
    return a.sequence < b.sequence;
  });
  registry.drawOrder.clear();
  for (const DrawKey& key : keys) {
    key.canvas->m_drawRank = static_cast<int>(registry.drawOrder.size());
    registry.drawOrder.push_back(key.canvas);
  }
}

void Canvas::UpdateAll() {
  CanvasRegistry& registry = Registry();
  if (registry.orderStale) {
    registry.orderStale = false;
    SortDrawOrder();
  }
  if (!registry.layoutStale) {
    return; // nothing a layout reads has changed
  }
  registry.layoutStale = false;
  // A canvas lays out when it was marked or a canvas it is nested in was (its root rect follows the
  // parent's). Every mark is read before any is cleared.
  for (Canvas* canvas : registry.drawOrder) {
    bool stale = false;
    for (const Canvas* c = canvas; c != nullptr && !stale; c = c->m_parentCanvas) {
      stale = c->m_layoutStale;
    }
    canvas->m_rebuildNow = stale;
  }
  for (Canvas* canvas : registry.drawOrder) {
    canvas->m_layoutStale = false;
  }
  for (Canvas* canvas : registry.drawOrder) {
    if (canvas->m_rebuildNow) {
      canvas->Rebuild();
    }
  }
}

std::span<Canvas* const> Canvas::DrawOrder() { return Registry().drawOrder; }

} // namespace engine
