// What a canvas hands the renderer: the canvases in drawing order, each canvas's graphics in hierarchy
// order with the alpha and flags their canvas groups give them.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

using Names = std::vector<std::string>;

// Reads the order as it stands; the tests run Canvas::UpdateAll before calling this so that their
// changes are in it.
Names DrawOrderNames() {
  Names names;
  for (const Canvas* canvas : Canvas::DrawOrder()) {
    names.push_back(canvas->gameObject().Name());
  }
  return names;
}

// The names come in list order, so a position in the result is also the index into Graphics() that
// the tests use afterwards.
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
  // A sort order of 100 is above that of the four panels, yet FloorUI is expected first: the
  // render mode decides before the sort order does.
  floorUi.GetComponent<Canvas>()->SetSortOrder(100);
  Canvas::UpdateAll();
  EXPECT_EQ(DrawOrderNames(), (Names{"FloorUI", "NormalPanel", "ModalPanel", "TipsPanel", "SystemPanel"}));

  // Switching off the object takes its canvas out of the order, and the remaining ones keep their
  // places.
  root.transform().Find("TipsPanel")->gameObject().SetActive(false);
  Canvas::UpdateAll();
  EXPECT_EQ(DrawOrderNames(), (Names{"FloorUI", "NormalPanel", "ModalPanel", "SystemPanel"}));
}

TEST_F(CanvasTest, GraphicsListFollowsHierarchyAndCanvasGroups) {
  Canvas& canvas = MakeCanvas("Canvas");
  GameObject& window = Cover("Window", canvas.gameObject());
  CanvasGroup& outer = window.AddComponent<CanvasGroup>();
  // Group alphas multiply down the hierarchy: Icon is under both groups and gets 0.5 * 0.5 = 0.25,
  // while Last is under the outer one alone and keeps 0.5.
  outer.SetAlpha(0.5f);
  GameObject& content = Cover("Content", window);
  CanvasGroup& inner = content.AddComponent<CanvasGroup>();
  inner.SetAlpha(0.5f);
  Box("Icon", content, {0, 0}, {10, 10});
  // Hidden has an inactive object and Off a disabled Image on an active object; either is enough
  // to keep a graphic off the list.
  Box("Hidden", content, {0, 0}, {10, 10}).SetActive(false);
  Box("Off", content, {0, 0}, {10, 10}).GetComponent<Image>()->SetEnabled(false);
  Box("Last", window, {0, 0}, {10, 10});

  // A nested canvas lists its own graphics, and the groups above it still apply.
  GameObject& nested = Cover("Nested", content);
  // The canvas takes over the graphic on its own object too, so "Nested" appears in its list and
  // not in the outer canvas's.
  Canvas& nestedCanvas = nested.AddComponent<Canvas>();
  nestedCanvas.SetOverrideSorting(true);
  nestedCanvas.SetSortOrder(5);
  Box("Badge", nested, {0, 0}, {10, 10});

  // The two flags are cleared at different levels, so Icon loses both while Last, outside the
  // inner group, still blocks raycasts.
  outer.SetInteractable(false);
  inner.SetBlocksRaycasts(false);
  Canvas::UpdateAll();
  EXPECT_EQ(GraphicNames(canvas), (Names{"Window", "Content", "Icon", "Last"}));
  EXPECT_EQ(GraphicNames(nestedCanvas), (Names{"Nested", "Badge"}));
  EXPECT_EQ(DrawOrderNames(), (Names{"Canvas", "Nested"}));

  // Index 2 is Icon in the list checked just above. The entry is fetched again after the later
  // update, because that update may rebuild the list.
  const CanvasGraphic& icon = canvas.Graphics()[2];
  EXPECT_FLOAT_EQ(icon.alpha, 0.25f);
  EXPECT_FALSE(icon.interactable) << "an outer group that forbids interaction wins over an inner one that allows it";
  EXPECT_FALSE(icon.blocksRaycasts);
  // DrawColor works the group alpha into the graphic's own colour, so the 0.25 reaches what is
  // drawn.
  EXPECT_FLOAT_EQ(icon.graphic->DrawColor(icon.alpha).a, 0.25f);
  const CanvasGraphic& last = canvas.Graphics()[3];
  EXPECT_FLOAT_EQ(last.alpha, 0.5f);
  EXPECT_TRUE(last.blocksRaycasts) << "a sibling outside the inner group";
  EXPECT_GT(last.depth, icon.depth);
  // Index 0 is the nested canvas's own graphic, so Badge is 1. Its 0.25 and lost interaction come
  // from groups that sit above the nested canvas.
  const CanvasGraphic& badge = nestedCanvas.Graphics()[1];
  EXPECT_FLOAT_EQ(badge.alpha, 0.25f);
  EXPECT_FALSE(badge.interactable);

  inner.SetEnabled(false);
  Canvas::UpdateAll();
  EXPECT_FLOAT_EQ(canvas.Graphics()[2].alpha, 0.5f) << "a disabled group has no effect";
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// What every canvas hands out, as text: per canvas in drawing order, each graphic's name, size, world
// position and group state.
std::string Snapshot() {
  std::string out;
  // snprintf cuts a longer entry to 159 characters, so names have to stay short for the group
  // state at the end to be compared.
  char line[160];
  for (const Canvas* canvas : Canvas::DrawOrder()) {
    out += canvas->gameObject().Name() + ":";
    for (const CanvasGraphic& entry : canvas->Graphics()) {
      const glm::vec2 size = entry.localRect.max - entry.localRect.min;
      const glm::vec3 at = entry.graphic->transform().Position();
      // Sizes and positions are rounded to one decimal and alpha to two, so a change must be
      // larger than that to show. An untouched 50x50 Tip starts with " Tip 50.0x50.0" and ends
      // with "a1.00ib".
      std::snprintf(line, sizeof line, " %s %.1fx%.1f @%.1f,%.1f a%.2f%c%c", entry.graphic->gameObject().Name().c_str(),
                    size.x, size.y, at.x, at.y, entry.alpha, entry.interactable ? 'i' : '-',
                    entry.blocksRaycasts ? 'b' : '-');
      out += line;
    }
    out += "\n";
  }
  return out;
}

// Two root canvases; the first holds a panel with an icon, a mark, a hidden box, a bare element and a nested
// canvas; a third root canvas sits under a plain object with a canvas group.
struct ChangeWorld {
  // The UiWorld helpers take no scene, so the one passed in must be the scene they build into, or
  // the cases could not find "Hud" in it.
  explicit ChangeWorld(Scene& _scene) : scene(_scene) {
    Canvas& hud = testui::UiWorld::MakeCanvas("Hud");
    panel = &testui::UiWorld::Box("Panel", hud.gameObject(), {10, 10}, {200, 100});
    panelGroup = &panel->AddComponent<CanvasGroup>();
    icon = &testui::UiWorld::Cover("Icon", *panel);
    testui::UiWorld::Box("Mark", *panel, {0, 0}, {8, 8});
    hidden = &testui::UiWorld::Box("Hidden", *panel, {0, 0}, {20, 20});
    // Starts inactive so that a case can show it.
    hidden->SetActive(false);
    // Has no graphic and so is absent from the lists until a case adds an Image to it.
    bare = &CreateUiObject("Bare", &panel->transform());
    nested = &testui::UiWorld::Cover("Nested", *panel);
    nested->AddComponent<Canvas>();
    testui::UiWorld::Box("Dot", *nested, {5, 5}, {10, 10});
    top = &testui::UiWorld::MakeCanvas("Top", 1).gameObject();
    testui::UiWorld::Box("Tip", *top, {300, 300}, {50, 50});
    GameObject& holder = scene.CreateGameObject("Holder");
    // This group is on a plain object outside any canvas, so a change to it has to travel down to
    // the root canvas below it.
    holderGroup = &holder.AddComponent<CanvasGroup>();
    GameObject& held = CreateUiObject("Held", &holder.transform());
    held.AddComponent<Canvas>();
    testui::UiWorld::Box("Inside", held, {0, 0}, {30, 30});
  }
  // The object must be non-null and have a RectTransform, as the result is dereferenced without a
  // check.
  [[nodiscard]] RectTransform& Rect(GameObject* object) const { return *object->GetComponent<RectTransform>(); }

  Scene& scene;
  // These pointers do not own their objects. They end with scene.Clear(), or earlier when a case
  // destroys the object, so nothing may use icon after the case that destroys it.
  GameObject* panel = nullptr;
  CanvasGroup* panelGroup = nullptr;
  GameObject* icon = nullptr;
  GameObject* hidden = nullptr;
  GameObject* bare = nullptr;
  GameObject* nested = nullptr;
  GameObject* top = nullptr;
  CanvasGroup* holderGroup = nullptr;
};

// Canvases lay out again only where something changed; every kind of change must reach the canvases it
// touches, so after each one the lists must be what a layout of everything gives.
TEST_F(CanvasTest, EveryChangeALayoutReadsReachesTheCanvasesItTouches) {
  // A plain function pointer accepts only lambdas without captures, so a case reaches its objects
  // through w.
  struct Case {
    const char* change;
    void (*apply)(ChangeWorld& w);
  };
  const Case cases[] = {
      {"a parent's size",
       [](ChangeWorld& w) {
         // Panel grows from 200x100 to 300x150. Icon is stretched over it, so the child has to be
         // laid out again as well.
         w.Rect(w.panel).SetSizeDelta({300, 150});
       }},
      {"anchors",
       [](ChangeWorld& w) {
         // Icon now spans the panel's width from 0 to 0.5, its left half.
         w.Rect(w.icon).SetAnchors({0, 0}, {0.5f, 1});
       }},
      {"a pivot",
       [](ChangeWorld& w) {
         w.Rect(w.panel).SetPivot({1, 1});
       }},
      {"an offset",
       [](ChangeWorld& w) {
         w.Rect(w.icon).SetOffsetMax({-20, -5});
       }},
      {"a group's alpha", [](ChangeWorld& w) { w.panelGroup->SetAlpha(0.5f); }},
      {"a group's flags", [](ChangeWorld& w) { w.panelGroup->SetBlocksRaycasts(false); }},
      {"a group above a root canvas", [](ChangeWorld& w) { w.holderGroup->SetAlpha(0.25f); }},
      {"an element hidden", [](ChangeWorld& w) { w.icon->SetActive(false); }},
      {"an element shown", [](ChangeWorld& w) { w.hidden->SetActive(true); }},
      {"a graphic disabled", [](ChangeWorld& w) { w.icon->GetComponent<Image>()->SetEnabled(false); }},
      {"siblings reordered", [](ChangeWorld& w) { w.icon->transform().SetAsLastSibling(); }},
      {"an element moved to another canvas",
       [](ChangeWorld& w) { w.icon->transform().SetParent(&w.top->transform()); }},
      {"an element destroyed", [](ChangeWorld& w) { w.scene.DestroyImmediate(w.icon); }},
      {"a graphic destroyed", [](ChangeWorld& w) { w.scene.DestroyImmediate(w.icon->GetComponent<Image>()); }},
      {"a graphic added", [](ChangeWorld& w) { w.bare->AddComponent<Image>(); }},
      {"an element created",
       [](ChangeWorld& w) {
         testui::UiWorld::Box("New", *w.panel, {1, 1}, {5, 5});
       }},
      {"a nested canvas turned off", [](ChangeWorld& w) { w.nested->GetComponent<Canvas>()->SetEnabled(false); }},
      {"a root canvas nested in another", [](ChangeWorld& w) { w.top->transform().SetParent(&w.panel->transform()); }},
      {"a canvas's scaling",
       [](ChangeWorld& w) {
         w.scene.FindRoot("Hud")->GetComponent<Canvas>()->SetReferenceResolution({1080, 1920});
       }},
      {"the screen size",
       [](ChangeWorld&) {
         // Screen size is static state, not part of the world, which is why the parameter is
         // unnamed and the loop sets the size back before each case.
         Canvas::SetScreenSize({1080, 1920});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Start from an empty scene and the default screen size, so that no case sees what the one
    // before it left behind.
    scene.Clear();
    Canvas::SetScreenSize(Canvas::DefaultReferenceResolution);
    ChangeWorld world(scene);
    // Brings the new canvases up to date before the change. Without it they would still be waiting
    // for their first layout, which would hide a change that fails to mark its canvas.
    Canvas::UpdateAll();
    const std::string before = Snapshot();
    c.apply(world);
    Canvas::UpdateAll();
    const std::string incremental = Snapshot();
    // Forces a full layout of the same world. Its result is the reference: a canvas the change
    // failed to reach would differ here from the incremental snapshot.
    Canvas::MarkAllStale();
    Canvas::UpdateAll();
    EXPECT_EQ(incremental, Snapshot());
    // Guards the comparison above, which would also pass if the change had no visible effect.
    EXPECT_NE(incremental, before) << "the change shows in the lists";
  }
}

} // namespace
} // namespace engine
