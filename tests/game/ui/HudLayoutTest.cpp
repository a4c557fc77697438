// The HUD at the window shapes players use, built from the game's own templates: every control lies whole on
// the screen, inside the safe area, and a tap at its centre reaches it (nothing else drawn above takes it).
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/ui/ElementLocator.h"
#include "game/ui/main/MainWindow.h"

namespace game {
namespace {

using testing_ui::UiGameWorld;

struct Control {
  const char* path;
  bool tappable; // a button; labels are only read
};

constexpr Control kHudControls[] = {
    {"Root/btnMap", true},
    {"Root/btnSetting", true},
    {"Root/btnPorter", true},
    {"Root/btnMachine", true},
    {"Root/BottomPanel/Add/Button", true},
    {"Root/BottomPanel/Merge/Button", true},
    {"Root/BottomPanel/Income/Button", true},
    {"Root/Money/imgMoney/Text", false},
    {"Root/Diamond/imgDiamond/Text", false},
    {"Root/Money/PerSecondIncome/Text", false},
};

struct Shape {
  glm::vec2 screen;
  engine::ScreenInsets insets;
};

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.screen.x << "x" << shape.screen.y << " insets " << shape.insets.left << "," << shape.insets.top << ","
       << shape.insets.right << "," << shape.insets.bottom;
}

class HudLayoutTest : public UiGameWorld, public ::testing::WithParamInterface<Shape> {
protected:
  HudLayoutTest() {
    UseGameResources();
    StartEconomy();
    MakeRoot();
  }
  ~HudLayoutTest() override { engine::Canvas::SetSafeArea({}); }

  // The element's rect in screen pixels (origin bottom left).
  static engine::UiRect ScreenRect(engine::Transform& element) {
    auto* rect = element.gameObject().GetComponent<engine::RectTransform>();
    rect->LayoutChain();
    const engine::UiRect local = rect->LocalRect();
    const glm::vec3 a = element.TransformPoint(glm::vec3(local.min, 0.0f));
    const glm::vec3 b = element.TransformPoint(glm::vec3(local.max, 0.0f));
    return {glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b))};
  }
};

TEST_P(HudLayoutTest, EveryControlIsWholeInsideTheSafeAreaAndTappable) {
  const Shape shape = GetParam();
  engine::Canvas::SetScreenSize(shape.screen);
  engine::Canvas::SetSafeArea(shape.insets);
  WindowMgr::Instance().OpenWindow("MainWindow");
  MainWindow& hud = MainWindow::Instance();
  engine::Canvas::UpdateAll();

  const glm::vec2 safeMin{shape.insets.left, shape.insets.bottom};
  const glm::vec2 safeMax = shape.screen - glm::vec2(shape.insets.right, shape.insets.top);
  constexpr float kSlack = 0.5f; // pixels of rounding
  for (const auto& [path, tappable] : kHudControls) {
    SCOPED_TRACE(path);
    engine::Transform* element = hud.transform().Find(path);
    ASSERT_NE(element, nullptr);
    const engine::UiRect rect = ScreenRect(*element);
    EXPECT_GE(rect.min.x, safeMin.x - kSlack);
    EXPECT_GE(rect.min.y, safeMin.y - kSlack);
    EXPECT_LE(rect.max.x, safeMax.x + kSlack);
    EXPECT_LE(rect.max.y, safeMax.y + kSlack);
    if (tappable) {
      EXPECT_TRUE(engine::ReachableElementCentre(hud.transform(), path, nullptr).has_value())
          << "covered or off the screen";
    }
  }
  // The layout keeps the reference's units on its limiting side: a control is never drawn smaller than the
  // window's share of the 540x960 reference allows.
  const glm::vec2 safe = safeMax - safeMin;
  const float scale = std::min(safe.x / 540.0f, safe.y / 960.0f);
  EXPECT_NEAR(ScreenRect(*hud.transform().Find("Root/btnMap")).Size().x, 104.0f * scale, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, HudLayoutTest,
                         ::testing::Values(Shape{{540, 960}, {}}, Shape{{1080, 1920}, {}}, Shape{{720, 1600}, {}},
                                           Shape{{1280, 720}, {}}, Shape{{1920, 1080}, {}}, Shape{{1536, 2048}, {}},
                                           Shape{{1080, 2340}, {0, 110, 0, 66}}, Shape{{2340, 1080}, {110, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           std::string name = std::to_string(static_cast<int>(info.param.screen.x)) + "x" +
                                              std::to_string(static_cast<int>(info.param.screen.y));
                           return info.param.insets == engine::ScreenInsets{} ? name : name + "_insets";
                         });

} // namespace
} // namespace game
