// RectTransform layout under a parent, the screen-space canvas's scaling, world-space placement, and
// how the layout and the Transform stay in step when either one moves.
#include <array>

#include <gtest/gtest.h>

#include "UiTestWorld.h"

namespace engine {
namespace {

using testui::UiWorld;

::testing::AssertionResult Near(const UiRect& a, const UiRect& b) {
  const float tolerance = 1e-3f;
  if (glm::all(glm::lessThanEqual(glm::abs(a.min - b.min), glm::vec2(tolerance))) &&
      glm::all(glm::lessThanEqual(glm::abs(a.max - b.max), glm::vec2(tolerance)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.min.x << ", " << a.min.y << ")-(" << a.max.x << ", " << a.max.y
                                       << ") vs (" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y
                                       << ")";
}

::testing::AssertionResult Near(glm::vec3 a, glm::vec3 b) {
  if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(1e-3f)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

class LayoutTest : public UiWorld {
protected:
  // A 400x200 parent whose pivot (0.25, 0.75) sits at the canvas centre, so any rule that forgets the
  // parent's pivot or size shows up. Its canvas rect is (170, 330)-(570, 530).
  RectTransform& MakeParent() {
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& parent = CreateUiObject("Parent", &canvas.transform());
    auto& rect = *parent.GetComponent<RectTransform>();
    rect.SetPivot({0.25f, 0.75f});
    rect.SetSizeDelta({400, 200});
    rect.SetAnchoredPosition({0, 0});
    return rect;
  }
};

struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  UiRect expected; // canvas units, origin at the canvas's bottom-left corner
};

const LayoutCase kLayoutCases[] = {
    {"PointAnchorAtCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {{320, 405}, {420, 455}}},
    {"PinnedTopRightWithInset", {1, 1}, {1, 1}, {1, 1}, {80, 40}, {-10, -10}, {{480, 480}, {560, 520}}},
    {"StretchedWithInsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {{180, 340}, {560, 520}}},
    {"BottomBarStretchedHorizontally", {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 5}, {{170, 335}, {570, 395}}},
    {"LowerLeftPivotAtAnchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0}, {{370, 430}, {470, 530}}},
    {"StretchedOffCentrePivotMoves", {0, 0}, {1, 1}, {0, 1}, {-100, 0}, {30, 0}, {{200, 330}, {500, 530}}},
};

TEST_F(LayoutTest, AnchorsPivotAndStretchUnderAParent) {
  RectTransform& parent = MakeParent();
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    GameObject& child = CreateUiObject(c.name, &parent.transform());
    auto& rect = *child.GetComponent<RectTransform>();
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetSizeDelta(c.sizeDelta);
    rect.SetAnchoredPosition(c.anchoredPosition);
    EXPECT_TRUE(Near(rect.CanvasRect(), c.expected));
    EXPECT_NEAR(rect.Size().x, c.expected.Size().x, 1e-3f);
    EXPECT_NEAR(rect.Size().y, c.expected.Size().y, 1e-3f);
  }
}

TEST_F(LayoutTest, OffsetsMoveOneCornerAndKeepTheOther) {
  RectTransform& parent = MakeParent();
  auto& rect = *CreateUiObject("Child", &parent.transform()).GetComponent<RectTransform>();
  rect.Stretch();
  rect.SetPivot({0.2f, 0.9f}); // the pivot must not change where the corners go
  rect.SetOffsetMin({10, 20});
  EXPECT_TRUE(Near(rect.CanvasRect(), {{180, 350}, {570, 530}}));
  rect.SetOffsetMax({-30, -40});
  EXPECT_TRUE(Near(rect.CanvasRect(), {{180, 350}, {540, 490}}));
  EXPECT_NEAR(rect.OffsetMin().x, 10, 1e-4f);
  EXPECT_NEAR(rect.OffsetMin().y, 20, 1e-4f);
}

struct ScreenCase {
  const char* name;
  glm::vec2 screen;
  float match;
  float expectedScale;
  glm::vec2 expectedCanvasSize;
};

const ScreenCase kScreenCases[] = {
    {"ReferenceResolution", {540, 960}, 0, 1, {540, 960}},
    {"DoubleResolution", {1080, 1920}, 0, 2, {540, 960}},
    {"TallerPhoneMatchingWidth", {540, 1170}, 0, 1, {540, 1170}},
    {"TallerPhoneMatchingHeight", {540, 1170}, 1, 1170.0f / 960.0f, {443.0769f, 960}},
};

TEST_F(LayoutTest, ScreenSpaceCanvasScalesWithTheScreen) {
  Canvas& canvas = MakeCanvas("Canvas");
  // An 80x40 button pinned 10 units inside the top-right corner, and a bar across the bottom.
  auto& button = *Box("Button", canvas.gameObject(), {0, 0}, {80, 40}).GetComponent<RectTransform>();
  button.SetAnchors({1, 1}, {1, 1});
  button.SetPivot({1, 1});
  button.SetAnchoredPosition({-10, -10});
  auto& bar = *CreateUiObject("Bar", &canvas.transform()).GetComponent<RectTransform>();
  bar.SetAnchors({0, 0}, {1, 0});
  bar.SetPivot({0.5f, 0});
  bar.SetSizeDelta({0, 100});

  for (const ScreenCase& c : kScreenCases) {
    SCOPED_TRACE(c.name);
    Canvas::SetScreenSize(c.screen);
    canvas.SetMatchWidthOrHeight(c.match);
    Canvas::UpdateAll();
    EXPECT_NEAR(canvas.ScaleFactor(), c.expectedScale, 1e-4f);
    const glm::vec2 size = canvas.gameObject().GetComponent<RectTransform>()->Size();
    EXPECT_NEAR(size.x, c.expectedCanvasSize.x, 1e-2f);
    EXPECT_NEAR(size.y, c.expectedCanvasSize.y, 1e-2f);
    // The update itself must have moved the Transforms: world coordinates are screen pixels.
    const float s = c.expectedScale;
    EXPECT_TRUE(Near(button.transform().Position(), {c.screen.x - 10 * s, c.screen.y - 10 * s, 0}));
    std::array<glm::vec3, 4> corners;
    bar.GetWorldCorners(corners);
    EXPECT_TRUE(Near(corners[0], {0, 0, 0}));
    EXPECT_TRUE(Near(corners[2], {c.screen.x, 100 * s, 0}));
  }
}

TEST_F(LayoutTest, TransformMovesAreAdoptedAndParentResizesCarryAnchoredChildren) {
  RectTransform& parent = MakeParent();
  Canvas& other = MakeCanvas("Other");
  auto& child = *CreateUiObject("Child", &parent.transform()).GetComponent<RectTransform>();
  child.SetAnchors({1, 1}, {1, 1});
  child.SetPivot({1, 1});
  child.SetSizeDelta({50, 50});
  child.SetAnchoredPosition({-10, -10});

  // A tween moves the Transform: the anchored position follows, and a layout pass keeps the move.
  child.transform().SetLocalPosition(child.transform().LocalPosition() + glm::vec3(-5, -7, 0));
  EXPECT_NEAR(child.AnchoredPosition().x, -15, 1e-4f);
  EXPECT_NEAR(child.AnchoredPosition().y, -17, 1e-4f);
  Canvas::UpdateAll();
  EXPECT_TRUE(Near(child.CanvasRect(), {{505, 463}, {555, 513}}));

  // The parent grows to the right and down: the child stays pinned to the parent's top-right corner.
  parent.SetSizeDelta({500, 300});
  Canvas::UpdateAll();
  const UiRect parentRect = parent.CanvasRect();
  const UiRect childRect = child.CanvasRect();
  EXPECT_NEAR(parentRect.max.x - childRect.max.x, 15, 1e-3f);
  EXPECT_NEAR(parentRect.max.y - childRect.max.y, 17, 1e-3f);

  // Reparenting keeps the local position SetParent chose (here: the world position).
  const glm::vec3 world = child.transform().Position();
  child.transform().SetParent(&other.transform(), true);
  Canvas::UpdateAll();
  EXPECT_TRUE(Near(child.transform().Position(), world));
}

TEST_F(LayoutTest, WorldSpaceCanvasIsPlacedByItsTransform) {
  GameObject& floor = scene.CreateGameObject("Floor");
  floor.transform().SetLocalPosition({0, -20, 0});
  GameObject& panelObject = CreateUiObject("FloorUI", &floor.transform());
  Canvas& panel = panelObject.AddComponent<Canvas>();
  panel.SetRenderMode(CanvasRenderMode::WorldSpace);
  auto& panelRect = *panelObject.GetComponent<RectTransform>();
  panelRect.SetSizeDelta({200, 100});
  panelObject.transform().SetLocalPosition({7, -5, -5});
  panelObject.transform().SetLocalScale(glm::vec3(0.01f));
  Canvas::UpdateAll();
  EXPECT_TRUE(Near(panelObject.transform().Position(), {7, -25, -5})) << "world canvases keep their Transform";

  GameObject& button = Box("Upgrade", panelObject, {150, 0}, {50, 50});
  std::array<glm::vec3, 4> corners;
  button.GetComponent<RectTransform>()->GetWorldCorners(corners);
  // The panel spans x 6..8 and y -25.5..-24.5; the button is its top-right 50x50 units.
  EXPECT_TRUE(Near(corners[0], {7.5f, -25.0f, -5}));
  EXPECT_TRUE(Near(corners[2], {8.0f, -24.5f, -5}));
  EXPECT_FLOAT_EQ(panel.ScaleFactor(), 1.0f);
}

} // namespace
} // namespace engine
