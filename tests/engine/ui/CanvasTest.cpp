// What a canvas hands the renderer: the canvases in drawing order, each canvas's graphics in hierarchy
// order with the alpha and flags their canvas groups give them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

using Names = std::vector<std::string>;

Names DrawOrderNames() {
  Names names;
  for (const Canvas* canvas : Canvas::DrawOrder()) {
    names.push_back(canvas->gameObject().Name());
  }
  return names;
}

Names GraphicNames(const Canvas& canvas) {
  Names names;
  for (const CanvasGraphic& entry : canvas.Graphics()) {
    names.push_back(entry.graphic->gameObject().Name());
  }
  return names;
}

class CanvasTest : public testui::UiWorld {};

TEST_F(CanvasTest, PanelCanvasesOfTheUiRootDrawInSortOrderAfterWorldCanvases) {
  // The 2D UI root: a plain object holding the four panel canvases, made in an order unlike their sorting.
  GameObject& root = scene.CreateGameObject("UIRoot2D");
  const std::pair<const char*, int> panels[] = {
      {"SystemPanel", 30}, {"NormalPanel", 0}, {"TipsPanel", 20}, {"ModalPanel", 10}};
  for (const auto& [name, order] : panels) {
    GameObject& panel = CreateUiObject(name, &root.transform());
    panel.AddComponent<Canvas>().SetSortOrder(order);
  }
  GameObject& floorUi = CreateUiObject("FloorUI");
  floorUi.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
  floorUi.GetComponent<Canvas>()->SetSortOrder(100);
  Canvas::UpdateAll();
  EXPECT_EQ(DrawOrderNames(), (Names{"FloorUI", "NormalPanel", "ModalPanel", "TipsPanel", "SystemPanel"}));

  root.transform().Find("TipsPanel")->gameObject().SetActive(false);
  Canvas::UpdateAll();
  EXPECT_EQ(DrawOrderNames(), (Names{"FloorUI", "NormalPanel", "ModalPanel", "SystemPanel"}));
}

TEST_F(CanvasTest, GraphicsListFollowsHierarchyAndCanvasGroups) {
  Canvas& canvas = MakeCanvas("Canvas");
  GameObject& window = Cover("Window", canvas.gameObject());
  CanvasGroup& outer = window.AddComponent<CanvasGroup>();
  outer.SetAlpha(0.5f);
  GameObject& content = Cover("Content", window);
  CanvasGroup& inner = content.AddComponent<CanvasGroup>();
  inner.SetAlpha(0.5f);
  Box("Icon", content, {0, 0}, {10, 10});
  Box("Hidden", content, {0, 0}, {10, 10}).SetActive(false);
  Box("Off", content, {0, 0}, {10, 10}).GetComponent<Image>()->SetEnabled(false);
  Box("Last", window, {0, 0}, {10, 10});

  // A nested canvas lists its own graphics, and the groups above it still apply.
  GameObject& nested = Cover("Nested", content);
  Canvas& nestedCanvas = nested.AddComponent<Canvas>();
  nestedCanvas.SetOverrideSorting(true);
  nestedCanvas.SetSortOrder(5);
  Box("Badge", nested, {0, 0}, {10, 10});

  outer.SetInteractable(false);
  inner.SetBlocksRaycasts(false);
  Canvas::UpdateAll();
  EXPECT_EQ(GraphicNames(canvas), (Names{"Window", "Content", "Icon", "Last"}));
  EXPECT_EQ(GraphicNames(nestedCanvas), (Names{"Nested", "Badge"}));
  EXPECT_EQ(DrawOrderNames(), (Names{"Canvas", "Nested"}));

  const CanvasGraphic& icon = canvas.Graphics()[2];
  EXPECT_FLOAT_EQ(icon.alpha, 0.25f);
  EXPECT_FALSE(icon.interactable) << "an outer group that forbids interaction wins over an inner one that allows it";
  EXPECT_FALSE(icon.blocksRaycasts);
  EXPECT_FLOAT_EQ(icon.graphic->DrawColor(icon.alpha).a, 0.25f);
  const CanvasGraphic& last = canvas.Graphics()[3];
  EXPECT_FLOAT_EQ(last.alpha, 0.5f);
  EXPECT_TRUE(last.blocksRaycasts) << "a sibling outside the inner group";
  EXPECT_GT(last.depth, icon.depth);
  const CanvasGraphic& badge = nestedCanvas.Graphics()[1];
  EXPECT_FLOAT_EQ(badge.alpha, 0.25f);
  EXPECT_FALSE(badge.interactable);

  inner.SetEnabled(false);
  Canvas::UpdateAll();
  EXPECT_FLOAT_EQ(canvas.Graphics()[2].alpha, 0.5f) << "a disabled group has no effect";
}

} // namespace
} // namespace engine
