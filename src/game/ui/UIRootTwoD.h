// UIRootTwoD: the root of the 2D interface, in the start scene. Its four children are the panel canvases
// windows are put under, one per WindowType, drawn in this order (their canvases' sort orders):
//   "NormalPanel" (the HUD), "ModalPanel" (dialogs), "TipsPanel" (short notices), "SystemPanel" (loading,
//   flying icons).
//
// The first root to wake becomes Instance() and survives scene loads; a second one is destroyed at the
// end of the frame with the information line " UIRoot2D Already Awaked !!! " and never becomes the
// instance. A missing panel is reported when the root wakes; windows of its type then stay where they
// are (SortWindow). The root owns nothing beyond its scene objects. The run's thread only.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "game/ui/WindowInfo.h"

namespace game {

class UIRootTwoD : public engine::RegisteredComponent<UIRootTwoD> {
public:
  static constexpr std::string_view kTypeName = "UIRootTwoD";

  // The live root, or null when the scene has none.
  [[nodiscard]] static UIRootTwoD* Instance() { return s_instance->Get(); }

  // Puts the window under the panel of its type, keeping its local placement.
  void SortWindow(engine::Transform& winTransform, WindowType winType);

  [[nodiscard]] engine::Canvas* normalCanvas() const { return m_normalCanvas.Get(); }
  [[nodiscard]] engine::Canvas* modalCanvas() const { return m_modalCanvas.Get(); }
  [[nodiscard]] engine::Canvas* tipCanvas() const { return m_tipCanvas.Get(); }
  [[nodiscard]] engine::Canvas* systemCanvas() const { return m_systemCanvas.Get(); }

protected:
  void Awake() override;

private:
  engine::Canvas* FindPanel(std::string_view name) const;

  static inline engine::RunLocal<engine::WeakRef<UIRootTwoD>> s_instance; // the run's root
  engine::WeakRef<engine::Canvas> m_normalCanvas;
  engine::WeakRef<engine::Canvas> m_modalCanvas;
  engine::WeakRef<engine::Canvas> m_tipCanvas;
  engine::WeakRef<engine::Canvas> m_systemCanvas;
};

} // namespace game
