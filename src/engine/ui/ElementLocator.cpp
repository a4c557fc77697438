#include "engine/ui/ElementLocator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::optional<glm::vec2> ElementCentre(RectTransform& element) {
  if (!element.gameObject().ActiveInHierarchy()) {
    return std::nullopt;
  }
  const Canvas* canvas = element.GetCanvas();
  if (canvas == nullptr) {
    return std::nullopt;
  }
  element.LayoutChain();
  const glm::vec3 world = element.transform().TransformPoint(glm::vec3(element.LocalRect().Center(), 0.0f));
  if (canvas->IsScreenSpace()) {
    return Canvas::ScreenToReference({world.x, world.y});
  }
  const EventCamera* camera = canvas->EventCameraOrMain();
  if (camera == nullptr) {
    return std::nullopt;
  }
  const std::optional<glm::vec2> screen = camera->WorldToScreenPoint(world);
  if (!screen) {
    return std::nullopt;
  }
  return Canvas::ScreenToReference(*screen);
}

std::optional<glm::vec2> ElementCentre(const Transform& root, std::string_view path) {
  const Transform* target = path.empty() ? &root : root.Find(path);
  if (target == nullptr) {
    return std::nullopt;
  }
  RectTransform* rect = target->gameObject().GetComponent<RectTransform>();
  if (rect == nullptr) {
    return std::nullopt;
  }
  return ElementCentre(*rect);
}

} // namespace engine
