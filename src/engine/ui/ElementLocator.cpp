/*
 * Turns a UI element, or a path to one, into the reference-pixel position of its centre, and can
 * confirm that a pointer there would hit it. A path is resolved to a RectTransform, whose laid-out
 * centre is mapped to the screen directly or through a camera. The reachable variants then raycast
 * at that point through the current event system. A step that fails yields an empty optional.
 */
#include "engine/ui/ElementLocator.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Pointer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The element's centre through camera for a world-space canvas (null: the canvas's event camera).
std::optional<glm::vec2> CentreThrough(RectTransform& element, const EventCamera* worldCamera) {
  if (!element.gameObject().ActiveInHierarchy()) {
    return std::nullopt;
  }
  const Canvas* canvas = element.GetCanvas();
  if (canvas == nullptr) {
    return std::nullopt;
  }
  // Runs before the rect and transform are read, since the centre is computed from both.
  element.LayoutChain();
  const glm::vec3 world = element.transform().TransformPoint(glm::vec3(element.LocalRect().Center(), 0.0f));
  // World x and y are already screen pixels here, so no camera is involved.
  if (canvas->IsScreenSpace()) {
    return Canvas::ScreenToReference({world.x, world.y});
  }
  const EventCamera* camera = worldCamera != nullptr ? worldCamera : canvas->EventCameraOrMain();
  if (camera == nullptr) {
    return std::nullopt;
  }
  const std::optional<glm::vec2> screen = camera->WorldToScreenPoint(world);
  if (!screen) {
    return std::nullopt;
  }
  return Canvas::ScreenToReference(*screen);
}

RectTransform* FindElement(const Transform& root, std::string_view path) {
  // An empty path selects the root itself.
  const Transform* target = path.empty() ? &root : root.Find(path);
  return target != nullptr ? target->gameObject().GetComponent<RectTransform>() : nullptr;
}

bool IsAtOrUnder(const Transform* node, const Transform& ancestor) {
  for (; node != nullptr; node = node->Parent()) {
    if (node == &ancestor) {
      return true;
    }
  }
  return false;
}

// Half-open range: 0 is inside, a coordinate equal to ReferenceSize is outside.
bool OnReferenceScreen(glm::vec2 point) {
  return point.x >= 0 && point.y >= 0 && point.x < PointerInput::ReferenceSize.x &&
         point.y < PointerInput::ReferenceSize.y;
}

} // namespace

std::optional<glm::vec2> ElementCentre(RectTransform& element) { return CentreThrough(element, nullptr); }

std::optional<glm::vec2> ElementCentre(const Transform& root, std::string_view path) {
  RectTransform* rect = FindElement(root, path);
  if (rect == nullptr) {
    return std::nullopt;
  }
  return ElementCentre(*rect);
}

std::optional<glm::vec2> ReachableElementCentre(const Transform& root, std::string_view path,
                                                const EventCamera* camera) {
  RectTransform* rect = FindElement(root, path);
  const EventSystem* events = EventSystem::Current();
  if (rect == nullptr || events == nullptr) {
    return std::nullopt;
  }
  const Canvas* canvas = rect->GetCanvas();
  // A world-space canvas needs an explicit camera here; the fallback to its event camera serves
  // only ElementCentre.
  if (canvas == nullptr || (!canvas->IsScreenSpace() && camera == nullptr)) {
    return std::nullopt;
  }
  const std::optional<glm::vec2> centre = CentreThrough(*rect, camera);
  if (!centre || !OnReferenceScreen(*centre)) {
    return std::nullopt;
  }
  // What a press there would hit, with the layout the event system will cast against.
  Canvas::UpdateAll();
  std::vector<RaycastResult> hits;
  events->RaycastAll(*centre, hits);
  // Only the front hit counts. A hit on a descendant, such as a label inside a button, still
  // reaches the element; a graphic from elsewhere in front of it does not.
  if (hits.empty() || !IsAtOrUnder(&hits.front().Object()->transform(), rect->transform())) {
    return std::nullopt;
  }
  return centre;
}

// A scene root with this name wins; otherwise the first active direct child of a root named
// exactly name plus "(Clone)". The length test makes the match exact: "Menu" needs 4 + 7 = 11
// characters, so "Menu2(Clone)" is rejected.
const GameObject* FindTapRoot(std::string_view name) {
  const Scene& scene = Scene::Active();
  if (const GameObject* root = scene.FindRoot(name)) {
    return root;
  }
  constexpr std::string_view kClone = "(Clone)";
  for (const GameObject* root : scene.Roots()) {
    for (const Transform* child : root->transform().Children()) {
      const std::string& childName = child->gameObject().Name();
      if (childName.size() == name.size() + kClone.size() && childName.starts_with(name) &&
          childName.ends_with(kClone) && child->gameObject().ActiveInHierarchy()) {
        return &child->gameObject();
      }
    }
  }
  return nullptr;
}

std::optional<glm::vec2> ReachableElementCentre(std::string_view rootName, std::string_view path,
                                                const EventCamera* camera) {
  const GameObject* root = FindTapRoot(rootName);
  return root != nullptr ? ReachableElementCentre(root->transform(), path, camera) : std::nullopt;
}

} // namespace engine
