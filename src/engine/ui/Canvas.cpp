#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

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

struct CanvasRegistry {
  std::vector<Canvas*> enabled;   // in the order they were enabled
  std::vector<Canvas*> drawOrder; // as of the last UpdateAll
  long long nextSequence = 1;
  glm::vec2 screenSize = Canvas::DefaultReferenceResolution;
  CanvasRegistry() {
    enabled.reserve(16);
    drawOrder.reserve(16);
  }
};

CanvasRegistry& Registry() { return EngineContext::Current().Module<CanvasRegistry>(); }

// Sort keys of one UpdateAll, kept beside the canvases so the comparison does not climb the hierarchy.
struct DrawKey {
  Canvas* canvas;
  bool screenSpace;
  int sortOrder;
  int nesting;
  long long sequence;
};

// What the layout walk does with a component. The toolkit's own types are told apart by their exact type
// (a dynamic_cast that fails walks the class hierarchy, which dominated the walk); only other types —
// a game's own graphic or button subclass, or components the UI ignores — pay for a dynamic_cast.
enum class UiRole { None, Rect, Group, Canvas, Graphic, Button };

UiRole RoleOf(Component& component) {
  const std::type_info& type = typeid(component);
  if (type == typeid(RectTransform)) {
    return UiRole::Rect;
  }
  if (type == typeid(Image) || type == typeid(Text)) {
    return UiRole::Graphic;
  }
  if (type == typeid(Button)) {
    return UiRole::Button;
  }
  if (type == typeid(CanvasGroup)) {
    return UiRole::Group;
  }
  if (type == typeid(Canvas)) {
    return UiRole::Canvas;
  }
  if (type == typeid(EventTrigger) || type == typeid(GraphicRaycaster)) {
    return UiRole::None;
  }
  if (dynamic_cast<Graphic*>(&component) != nullptr) {
    return UiRole::Graphic;
  }
  return dynamic_cast<Button*>(&component) != nullptr ? UiRole::Button : UiRole::None;
}

// Casts for a component RoleOf has classified (a static downcast is enough for the exact types).
Graphic* AsGraphic(Component& component) {
  const std::type_info& type = typeid(component);
  if (type == typeid(Image)) {
    return static_cast<Image*>(&component);
  }
  if (type == typeid(Text)) {
    return static_cast<Text*>(&component);
  }
  return dynamic_cast<Graphic*>(&component);
}

Button* AsButton(Component& component) {
  return typeid(component) == typeid(Button) ? static_cast<Button*>(&component) : dynamic_cast<Button*>(&component);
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

} // namespace

Canvas::~Canvas() {
  if (m_registered) {
    std::erase(Registry().enabled, this);
    std::erase(Registry().drawOrder, this);
  }
}

void Canvas::OnEnable() {
  if (!m_registered) {
    Registry().enabled.push_back(this);
    m_registered = true;
  }
  m_enableSequence = Registry().nextSequence++;
}

void Canvas::OnDisable() {
  if (m_registered) {
    std::erase(Registry().enabled, this);
    std::erase(Registry().drawOrder, this);
    m_registered = false;
  }
  m_graphics.clear();
}

glm::vec2 Canvas::ScreenSize() { return Registry().screenSize; }

void Canvas::SetScreenSize(glm::vec2 pixels) { Registry().screenSize = glm::max(pixels, glm::vec2(1.0f)); }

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
    Canvas* canvas = t->gameObject().GetComponent<Canvas>();
    if (canvas != nullptr && canvas->Enabled()) {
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

int Canvas::NestingDepth() const {
  int depth = 0;
  for (const Canvas* c = ParentCanvas(); c != nullptr; c = c->ParentCanvas()) {
    ++depth;
  }
  return depth;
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
  const glm::vec2 screen = ScreenSize();
  const float match = std::clamp(root.m_matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::ScreenCanvasSize() const { return ScreenSize() / ScaleFactor(); }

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
  const glm::vec3 position(rect.Pivot() * ScreenSize(), 0.0f);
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
    const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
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
  RectTransform* rect = gameObject().GetComponent<RectTransform>();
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
    switch (RoleOf(component)) {
    case UiRole::Rect: rect = rect != nullptr ? rect : static_cast<RectTransform*>(&component); break;
    case UiRole::Group:
      if (group == nullptr && component.Enabled()) {
        group = static_cast<CanvasGroup*>(&component);
      }
      break;
    case UiRole::Canvas:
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
      const UiRole role = RoleOf(component);
      if (role == UiRole::Graphic) {
        if (component.Enabled()) {
          m_graphics.push_back({AsGraphic(component), rect, localRect, state.alpha, state.interactable,
                                state.blocksRaycasts, static_cast<int>(m_graphics.size())});
        }
      } else if (role == UiRole::Button) {
        AsButton(component)->SetGroupsAllowInteraction(state.interactable);
      }
    }
  }
  for (Transform* child : node.Children()) {
    Walk(*child, rect, size, state, false);
  }
}

void Canvas::UpdateAll() {
  CanvasRegistry& registry = Registry();
  // Sort keys first (they climb the hierarchy), then the order, then each canvas's layout and list.
  thread_local std::vector<DrawKey> keys; // scratch, kept so a steady frame allocates nothing
  keys.clear();
  for (Canvas* canvas : registry.enabled) {
    if (canvas->IsActiveAndEnabled()) {
      keys.push_back({canvas, canvas->IsScreenSpace(), canvas->EffectiveSortOrder(), canvas->NestingDepth(),
                      canvas->m_enableSequence});
    } else {
      canvas->m_graphics.clear();
    }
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
  for (Canvas* canvas : registry.drawOrder) {
    canvas->Rebuild();
  }
}

std::span<Canvas* const> Canvas::DrawOrder() { return Registry().drawOrder; }

} // namespace engine
