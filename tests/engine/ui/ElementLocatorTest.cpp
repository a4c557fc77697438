// Finding a control on a world-space canvas under a root object of the scene, as the main camera shows it,
// for "tap ROOT PATH": the tap point is found only where a player's tap would reach the control, and a tap
// there clicks it through the event system.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/ElementLocator.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;
using testui::UiWorld;

constexpr std::string_view kButtonPath = "Underground/FactoryUI/Unlock/Button";

// A perspective main camera at z = -10 looking along +z; the root "Map_1" holds the world-space canvas
// "FactoryUI" (200x100 units scaled to 2x1 world units at the origin), whose "Unlock/Button" is its left half.
class ElementLocatorTest : public UiWorld {
public:
  ElementLocatorTest() {
    cameraObject = &scene.CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 0, -10});
    camera = &cameraObject->AddComponent<Camera>();

    map = &scene.CreateGameObject("Map_1");
    GameObject& underground = scene.CreateGameObject("Underground", &map->transform());
    GameObject& factory = CreateUiObject("FactoryUI", &underground.transform());
    factoryCanvas = &factory.AddComponent<Canvas>();
    factoryCanvas->SetRenderMode(CanvasRenderMode::WorldSpace);
    factory.AddComponent<GraphicRaycaster>();
    factory.GetComponent<RectTransform>()->SetSizeDelta({200, 100});
    factory.transform().SetLocalScale(glm::vec3(0.01f));
    GameObject& unlock = CreateUiObject("Unlock", &factory.transform());
    unlock.GetComponent<RectTransform>()->Stretch();
    button = &Box("Button", unlock, {0, 0}, {100, 100});
    button->AddComponent<Button>().AddListener([this] { log.push_back("Unlock"); });
  }

  // A screen-space canvas drawn over the world with a box at a rect in reference pixels.
  GameObject& ScreenBox(const std::string& name, glm::vec2 topLeft, glm::vec2 size) {
    return Box(name, MakeCanvas("Hud").gameObject(), topLeft, size);
  }

  GameObject* cameraObject = nullptr;
  Camera* camera = nullptr;
  GameObject* map = nullptr;
  Canvas* factoryCanvas = nullptr;
  GameObject* button = nullptr;
};

// Where the button's centre (-0.5, 0, 0) lands on the reference screen.
glm::vec2 ButtonCentreSeen(const Camera& camera) {
  return Canvas::ScreenToReference(*camera.WorldToScreenPoint({-0.5f, 0.0f, 0.0f}));
}

struct LocateCase {
  const char* name;
  std::function<void(ElementLocatorTest&)> change;
  bool found; // and a tap there clicks the button once
};

void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.name; }

const LocateCase kLocateCases[] = {
    {"InView", [](ElementLocatorTest&) {}, true},
    {"ItsOwnLabelOnTop", [](ElementLocatorTest& t) { UiWorld::Cover("Label", *t.button); }, true},
    {"ScreenPanelElsewhere",
     [](ElementLocatorTest& t) {
       t.ScreenBox("Hud", {0, 0}, {540, 100});
     },
     true},
    {"CoveredByAScreenPanel",
     [](ElementLocatorTest& t) {
       t.ScreenBox("Hud", {0, 380}, {540, 200});
     },
     false},
    {"CoveredByANearerWorldPanel",
     [](ElementLocatorTest&) {
       GameObject& sign = CreateUiObject("Sign");
       sign.AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
       sign.AddComponent<GraphicRaycaster>();
       sign.GetComponent<RectTransform>()->SetSizeDelta({400, 400});
       sign.transform().SetLocalScale(glm::vec3(0.01f));
       sign.transform().SetPosition({0, 0, -2});
       UiWorld::Cover("Board", sign);
     },
     false},
    {"PastTheRightEdge",
     [](ElementLocatorTest& t) {
       t.map->transform().SetPosition({8, 0, 0});
     },
     false},
    {"BehindTheCamera",
     [](ElementLocatorTest& t) {
       t.map->transform().SetPosition({0, 0, -20});
     },
     false},
    {"Inactive", [](ElementLocatorTest& t) { t.button->SetActive(false); }, false},
    {"NotARaycastTarget", [](ElementLocatorTest& t) { t.button->GetComponent<Image>()->SetRaycastTarget(false); },
     false},
    {"NoMainCamera", [](ElementLocatorTest& t) { t.cameraObject->SetTag("Untagged"); }, false},
    // The raycaster sees the world through the main camera too, not through whichever camera came first.
    {"AnOtherCameraMadeFirst",
     [](ElementLocatorTest& t) {
       t.cameraObject->SetTag("Untagged");
       GameObject& other = t.scene.CreateGameObject("Main Camera 2");
       other.SetTag("MainCamera");
       other.transform().SetPosition({1, 0.5f, -6});
       other.AddComponent<Camera>();
     },
     true},
};

class LocateTest : public ElementLocatorTest, public testing::WithParamInterface<LocateCase> {};

TEST_P(LocateTest, FindsTheControlOnlyWhereATapReachesIt) {
  GetParam().change(*this);
  const std::optional<glm::vec2> at = ReachableElementCentre("Map_1", kButtonPath, Camera::Main());
  ASSERT_EQ(at.has_value(), GetParam().found);
  if (!at) {
    return;
  }
  const glm::vec2 seen = ButtonCentreSeen(*Camera::Main());
  EXPECT_NEAR(at->x, seen.x, 1e-3f);
  EXPECT_NEAR(at->y, seen.y, 1e-3f);
  Tap(*at);
  EXPECT_EQ(log, (Log{"Unlock"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LocateTest, testing::ValuesIn(kLocateCases),
                         [](const testing::TestParamInfo<LocateCase>& info) { return std::string(info.param.name); });

TEST_F(ElementLocatorTest, NamesThatLeadNowhereFindNothing) {
  EXPECT_FALSE(ReachableElementCentre("Map_2", kButtonPath, camera)) << "no such root";
  EXPECT_FALSE(ReachableElementCentre("Map_1", "Underground/FactoryUI/Lock", camera)) << "no such child";
  EXPECT_FALSE(ReachableElementCentre("Underground", "FactoryUI/Unlock/Button", camera)) << "not a root";
  EXPECT_TRUE(ReachableElementCentre(map->transform(), kButtonPath, camera));
}

// A map made from its template is a pooled copy under the pool's root; the script's name still reaches it.
TEST_F(ElementLocatorTest, APooledCopyUnderARootAnswersToItsTemplateName) {
  GameObject& pool = scene.CreateGameObject("Pool");
  map->transform().SetParent(&pool.transform(), true);
  map->SetName("Map_1(Clone)");
  EXPECT_EQ(FindTapRoot("Map_1"), map);
  EXPECT_TRUE(ReachableElementCentre("Map_1", kButtonPath, camera));
  EXPECT_EQ(FindTapRoot("Map_1(Clone)"), nullptr) << "only roots answer to their own names";
  map->SetActive(false);
  EXPECT_EQ(FindTapRoot("Map_1"), nullptr) << "a hidden map is not tapped";
}

TEST_F(ElementLocatorTest, WorldCanvasesChooseTheirCamera) {
  GameObject& nestedObject = CreateUiObject("Nested", &factoryCanvas->transform());
  Canvas& nested = nestedObject.AddComponent<Canvas>();
  EXPECT_EQ(nested.EventCameraOrMain(), camera) << "the main camera";

  GameObject& spare = scene.CreateGameObject("Spare Camera");
  Camera& spareCamera = spare.AddComponent<Camera>();
  factoryCanvas->SetWorldCamera(&spareCamera);
  EXPECT_EQ(nested.EventCameraOrMain(), &spareCamera) << "a nested canvas takes its root's camera";
  factoryCanvas->SetWorldCamera(nullptr);

  camera->SetEnabled(false);
  EXPECT_EQ(nested.EventCameraOrMain(), &spareCamera) << "a disabled main camera does not count";
}

} // namespace
} // namespace engine
