/*
 * Provides the root that sorts windows into four panels by window type. The first live root
 * registers itself in s_instance, looks up its panel canvases and is kept across scene loads;
 * SortWindow then moves a window under the matching panel.
 */
#include "game/ui/UIRootTwoD.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace game {

void UIRootTwoD::Awake() {
  // A second root destroys its own object and returns before touching s_instance or the panels, so
  // the registered root and the windows under it stay in place.
  if (UIRootTwoD* existing = s_instance->Get(); existing != nullptr && existing != this) {
    engine::Object::Destroy(&gameObject());
    engine::Log::Info(" UIRoot2D Already Awaked !!! ");
    return;
  }
  *s_instance = this;
  m_normalCanvas = FindPanel("NormalPanel");
  m_modalCanvas = FindPanel("ModalPanel");
  m_tipCanvas = FindPanel("TipsPanel");
  m_systemCanvas = FindPanel("SystemPanel");
  gameObject().scene().DontDestroyOnLoad(gameObject());
}

// Returns null both when the child is absent and when it has no Canvas. The error is logged here
// once per lookup, which lets SortWindow skip a null panel silently.
engine::Canvas* UIRootTwoD::FindPanel(std::string_view name) const {
  engine::Transform* child = transform().Find(name);
  engine::Canvas* canvas = child != nullptr ? child->gameObject().GetComponent<engine::Canvas>() : nullptr;
  if (canvas == nullptr) {
    engine::Log::Error("UIRootTwoD \"" + gameObject().Name() + "\": no child \"" + std::string(name) +
                       "\" with a Canvas; windows of that panel stay where they are made");
  }
  return canvas;
}

void UIRootTwoD::SortWindow(engine::Transform& winTransform, WindowType winType) {
  engine::Canvas* panel = nullptr;
  switch (winType) {
  case WindowType::Normal: panel = normalCanvas(); break;
  case WindowType::Modal: panel = modalCanvas(); break;
  case WindowType::Tips: panel = tipCanvas(); break;
  case WindowType::System: panel = systemCanvas(); break;
  // A type without a panel leaves the window under its present parent.
  default: return;
  }
  if (panel != nullptr) {
    winTransform.SetParent(&panel->transform(), false);
  }
}

} // namespace game
