// The graphic raycaster: a derived cast rule as the game writes one, world-space canvases seen through
// a camera, and elements scaled by a window animation.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/ElementLocator.h"
#include "engine/ui/EventCamera.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;
using testui::Probe;
using testui::UiWorld;

// The game's window raycaster reports one graphic per canvas, the top-most; this one also skips
// elements whose name starts with "Skip", to show both ways of changing the cast.
class TopOnlyRaycaster : public GraphicRaycaster {
public:
  void Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& out) override {
    const size_t first = out.size();
    GraphicRaycaster::Raycast(screenPoint, out);
    if (out.size() > first + 1) {
      out.resize(first + 1);
    }
  }

protected:
  bool AcceptsGraphic(const CanvasGraphic& candidate) const override {
    return !candidate.graphic->gameObject().Name().starts_with("Skip");
  }
};

// Orthographic, looking along +z from z = -10; 54 screen pixels per world unit, screen centre at the origin.
class FakeCamera : public EventCamera {
public:
  static constexpr float PixelsPerUnit = 54;
  [[nodiscard]] Ray ScreenPointToRay(glm::vec2 screenPoint) const override {
    const glm::vec2 world = (screenPoint - Canvas::ScreenSize() * 0.5f) / PixelsPerUnit;
    return {{world.x, world.y, -10.0f}, {0.0f, 0.0f, 1.0f}};
  }
  [[nodiscard]] std::optional<glm::vec2> WorldToScreenPoint(const glm::vec3& world) const override {
    if (world.z <= -10.0f) {
      return std::nullopt;
    }
    return glm::vec2(world.x, world.y) * PixelsPerUnit + Canvas::ScreenSize() * 0.5f;
  }
};

std::vector<std::string> Names(const std::vector<RaycastResult>& results) {
  std::vector<std::string> names;
  for (const RaycastResult& result : results) {
    names.push_back(result.Object()->Name());
  }
  return names;
}

class RaycasterTest : public UiWorld {
public:
  // Background, then "A", then "SkipB" drawn over it, all overlapping at (200, 200).
  template <typename Raycaster> void BuildOverlap() {
    Canvas& canvas = MakeCanvas<Raycaster>("Canvas");
    Cover("Background", canvas.gameObject()).AddComponent<Probe>(log, MaskOf(PointerEventKind::Click));
    Box("A", canvas.gameObject(), {100, 100}, {200, 200}).AddComponent<Probe>(log, MaskOf(PointerEventKind::Click));
    Box("SkipB", canvas.gameObject(), {150, 150}, {200, 200}).AddComponent<Probe>(log, MaskOf(PointerEventKind::Click));
  }
};

TEST_F(RaycasterTest, BaseCastReportsEveryHitTopMostFirst) {
  BuildOverlap<GraphicRaycaster>();
  Canvas::UpdateAll();
  std::vector<RaycastResult> hits;
  events.RaycastAll({200, 200}, hits);
  EXPECT_EQ(Names(hits), (Log{"SkipB", "A", "Background"}));
  Tap({200, 200});
  EXPECT_EQ(log, (Log{"SkipB:Click"}));
}

TEST_F(RaycasterTest, DerivedRuleSkipsElementsAndKeepsOneHitPerCanvas) {
  BuildOverlap<TopOnlyRaycaster>();
  Canvas::UpdateAll();
  std::vector<RaycastResult> hits;
  events.RaycastAll({200, 200}, hits);
  EXPECT_EQ(Names(hits), (Log{"A"}));
  events.RaycastAll({320, 320}, hits); // only SkipB and the background are here
  EXPECT_EQ(Names(hits), (Log{"Background"}));
  Tap({200, 200});
  EXPECT_EQ(log, (Log{"A:Click"}));
}

struct ScaleCase {
  const char* name;
  float scale;
  glm::vec2 at;
  const char* expected;
};

const ScaleCase kScaleCases[] = {
    {"CollapsedWindowIsNotHit", 0.0f, {270, 480}, "Background:Click"},
    {"HalfScaleHitsNearTheCentre", 0.5f, {300, 480}, "Window:Click"},
    {"HalfScaleMissesNearTheOldEdge", 0.5f, {380, 480}, "Background:Click"},
    {"FullScale", 1.0f, {380, 480}, "Window:Click"},
};

class ScaleTest : public RaycasterTest, public testing::WithParamInterface<ScaleCase> {};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ScaleTest, WindowAnimationScaleShrinksWhatIsHit) {
  Canvas& canvas = MakeCanvas("Canvas");
  Cover("Background", canvas.gameObject()).AddComponent<Probe>(log, MaskOf(PointerEventKind::Click));
  GameObject& window = Box("Window", canvas.gameObject(), {120, 330}, {300, 300}); // centred on the screen
  window.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  window.GetComponent<RectTransform>()->SetAnchoredPosition({270, -480});
  window.AddComponent<Probe>(log, MaskOf(PointerEventKind::Click));
  window.transform().SetLocalScale(glm::vec3(GetParam().scale));
  Tap(GetParam().at);
  EXPECT_EQ(log, (Log{GetParam().expected}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleTest, testing::ValuesIn(kScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

class WorldCanvasTest : public UiWorld {
public:
  // A 200x100 unit panel at the world origin, scaled to 2x1 world units; "Upgrade" is its left half.
  WorldCanvasTest() {
    GameObject& panelObject = CreateUiObject("FloorUI");
    panel = &panelObject.AddComponent<Canvas>();
    panel->SetRenderMode(CanvasRenderMode::WorldSpace);
    panelObject.AddComponent<GraphicRaycaster>();
    panelObject.GetComponent<RectTransform>()->SetSizeDelta({200, 100});
    panelObject.transform().SetLocalScale(glm::vec3(0.01f));
    upgrade = &Box("Upgrade", panelObject, {0, 0}, {100, 100});
    upgrade->AddComponent<Button>().AddListener([this] { log.push_back("Upgrade"); });
  }

  RectTransform& UpgradeRect() { return *upgrade->GetComponent<RectTransform>(); }

  Canvas* panel = nullptr;
  GameObject* upgrade = nullptr;
};

TEST_F(WorldCanvasTest, TapsReachWorldPanelsThroughTheCamera) {
  EXPECT_FALSE(ElementCentre(UpgradeRect())) << "no camera yet";
  Tap({243, 480});
  EXPECT_TRUE(log.empty());

  scene.CreateGameObject("Main Camera").AddComponent<FakeCamera>();
  const std::optional<glm::vec2> centre = ElementCentre(UpgradeRect());
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, 270 - 0.5f * FakeCamera::PixelsPerUnit, 1e-3f);
  EXPECT_NEAR(centre->y, 480, 1e-3f);
  Tap(*centre);
  EXPECT_EQ(log, (Log{"Upgrade"}));

  // Seen from behind, the panel is not hit unless the raycaster is told to take reversed graphics.
  log.clear();
  panel->transform().SetLocalEulerAngles({0, 180, 0});
  const std::optional<glm::vec2> mirrored = ElementCentre(UpgradeRect());
  ASSERT_TRUE(mirrored);
  EXPECT_NEAR(mirrored->x, 270 + 0.5f * FakeCamera::PixelsPerUnit, 1e-3f);
  Tap(*mirrored);
  EXPECT_TRUE(log.empty());
  panel->gameObject().GetComponent<GraphicRaycaster>()->SetIgnoreReversedGraphics(false);
  Tap(*mirrored);
  EXPECT_EQ(log, (Log{"Upgrade"}));
}

TEST_F(WorldCanvasTest, ScreenSpaceUiCoversWorldPanels) {
  scene.CreateGameObject("Main Camera").AddComponent<FakeCamera>();
  Canvas& hud = MakeCanvas("Hud", -100); // even a low sort order draws over the world
  Cover("Surface", hud.gameObject()).AddComponent<Probe>(log, MaskOf(PointerEventKind::Click));
  Canvas::UpdateAll();
  std::vector<RaycastResult> hits;
  events.RaycastAll({243, 480}, hits);
  EXPECT_EQ(Names(hits), (Log{"Surface", "Upgrade"}));
  EXPECT_TRUE(hits[0].screenSpace);
  EXPECT_FALSE(hits[1].screenSpace);
  EXPECT_NEAR(hits[1].distance, 10.0f, 1e-4f);
  EXPECT_NEAR(hits[1].worldPosition.x, -0.5f, 1e-4f);
}

} // namespace
} // namespace engine
