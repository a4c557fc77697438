// Camera matrices and the world <-> screen conversions, checked against points whose screen position is
// known from the geometry of the view.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
  // The tolerance applies to each component separately, not to the distance between the points.
  // For screen points it therefore covers both pixels and view depth.
  if (glm::all(glm::epsilonEqual(a, b, tolerance))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

class CameraTest : public testing::Test {
protected:
  // The screen size is static and shared by all cameras, so it is set before each test and put
  // back afterwards; one test below changes it.
  void SetUp() override { Camera::SetScreenSize({540, 960}); }
  void TearDown() override { Camera::SetScreenSize({540, 960}); }

  Camera& MakeCamera(const std::string& name = "cam") {
    GameObject& object = m_scene.CreateGameObject(name);
    // The scene owns the camera, so the reference is good only until the scene is cleared or
    // destroyed.
    return object.AddComponent<Camera>();
  }

  Scene m_scene;
};

TEST_F(CameraTest, ProjectsKnownPointsToScreenPixels) {
  Camera& camera = MakeCamera();
  camera.fieldOfView = 90.0f; // half height at distance d is d
  camera.transform().SetPosition({1, 2, 3});
  // Width over height, 0.5625. With a half height of 10 at depth 10, the half width there is
  // 5.625.
  const float aspect = 540.0f / 960.0f;
  struct Case {
    glm::vec3 world;
    glm::vec3 screen; // pixels from the bottom left, view depth
  };
  // For the top edge, the point is 10 up and 10 ahead of the camera, so y is 480 + 480 * 10 / 10 =
  // 960. For the left edge, 5 * aspect is the whole half width at depth 5, so x is 0.
  const Case cases[] = {
      {{1, 2, 13}, {270, 480, 10}},               // straight ahead: the centre
      {{1, 12, 13}, {270, 960, 10}},              // top edge (45 degrees up)
      {{1, -8, 13}, {270, 0, 10}},                // bottom edge
      {{1 + 10 * aspect, 2, 13}, {540, 480, 10}}, // right edge (+X is right when looking along +Z)
      {{1 - 5 * aspect, 2, 8}, {0, 480, 5}},      // left edge, nearer
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(camera.WorldToScreen(c.world), c.screen, 0.05f)) << c.world.x << " " << c.world.y;
    EXPECT_TRUE(Near(camera.ScreenToWorld(c.screen), c.world, 1e-3f)) << "back from the screen";
  }
}

TEST_F(CameraTest, ViewFollowsRotationAndIgnoresScale) {
  Camera& camera = MakeCamera();
  camera.transform().SetPosition({0, 10, 0});
  // If the view matrix took in this scale, the depth expected below would shrink from 10 to about
  // 3.3.
  camera.transform().SetLocalScale({3, 3, 3});
  // An up vector of +Y would be parallel to the view direction and leave the roll undefined, so +Z
  // is given.
  camera.transform().LookAt({0, 0, 0}, {0, 0, 1}); // looking straight down, screen up = +Z
  const glm::vec3 screen = camera.WorldToScreen({0, 0, 0});
  EXPECT_TRUE(Near(screen, {270, 480, 10}, 0.05f));
  EXPECT_GT(camera.WorldToScreen({0, 0, 1}).y, 480.0f) << "+Z is up on the screen";
  EXPECT_GT(camera.WorldToScreen({1, 0, 0}).x, 270.0f) << "+X stays right";
}

TEST_F(CameraTest, RayThroughAScreenPointHitsWhatProjectsThere) {
  Camera& camera = MakeCamera();
  camera.transform().SetPosition({0, 5, -10});
  camera.transform().LookAt({0, 0, 0});
  // The size changes after the camera is placed, so the conversions below must use the current
  // size and agree with each other on it.
  Camera::SetScreenSize({1080, 1920});
  const glm::vec3 target{2, 1, 3};
  const glm::vec3 screen = camera.WorldToScreen(target);
  const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  // Measuring from the ray's own origin keeps this check valid wherever along the line of sight
  // the ray starts.
  EXPECT_TRUE(Near(ray.direction, glm::normalize(target - ray.origin), 1e-3f));
  const std::optional<glm::vec2> onScreen = camera.WorldToScreenPoint(target);
  ASSERT_TRUE(onScreen);
  EXPECT_NEAR(onScreen->x, screen.x, 1e-3f);
  // The camera sits at z = -10 and looks towards +Z, so z = -20 is behind it and yields no point
  // at all.
  EXPECT_FALSE(camera.WorldToScreenPoint({0, 5, -20})) << "behind the camera";
}

TEST_F(CameraTest, OrthographicKeepsSizeWithDistance) {
  Camera& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 4.0f; // 8 units fill the screen's height
  const float nearY = camera.WorldToScreen({0, 2, 5}).y;
  const float farY = camera.WorldToScreen({0, 2, 50}).y;
  // 960 pixels over 8 units is 120 per unit, so a point 2 units up lies 240 above the centre at
  // either depth.
  EXPECT_NEAR(nearY, 480 + 240, 0.05f);
  EXPECT_NEAR(farY, nearY, 0.05f);
}

TEST_F(CameraTest, AScreenNarrowerThanTheReferenceKeepsItsWidthInViewAndAWiderOneItsHeight) {
  // A point at the reference screen's right edge and one at its top edge, seen by a 90-degree camera.
  struct Case {
    glm::vec2 screen;
    bool edgeOnRight; // the reference's right edge is still on the right edge
    bool edgeOnTop;   // the reference's top edge is still on the top edge
  };
  const float referenceAspect = 540.0f / 960.0f;
  const glm::vec3 right{referenceAspect * 10.0f, 0, 10}; // half width at distance 10
  const glm::vec3 top{0, 10, 10};
  for (const Case c : {Case{{540, 960}, true, true}, Case{{720, 1600}, true, false}, Case{{1280, 720}, false, true}}) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    Camera::SetScreenSize(c.screen);
    Camera& camera = MakeCamera();
    camera.fieldOfView = 90.0f;
    const glm::vec3 r = camera.WorldToViewportPoint(right);
    const glm::vec3 t = camera.WorldToViewportPoint(top);
    if (c.edgeOnRight) {
      EXPECT_NEAR(r.x, 1.0f, 1e-4f) << "never less of the sides";
    } else {
      EXPECT_LT(r.x, 0.99f) << "a wide screen sees more of the sides";
    }
    if (c.edgeOnTop) {
      EXPECT_NEAR(t.y, 1.0f, 1e-4f);
    } else {
      EXPECT_LT(t.y, 0.99f) << "a narrow screen sees further up and down instead";
    }
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  Camera& untagged = MakeCamera("untagged");
  Camera& first = MakeCamera("first");
  first.gameObject().SetTag("MainCamera");
  Camera& second = MakeCamera("second");
  second.gameObject().SetTag("MainCamera");
  (void)untagged;
  // The untagged camera was created first, yet it is passed over because it lacks the tag.
  EXPECT_EQ(Camera::Main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &second);
  second.gameObject().SetActive(false);
  // One tagged camera is disabled and the other's object is inactive. There is no fallback to the
  // untagged camera, which is still enabled.
  EXPECT_EQ(Camera::Main(), nullptr);
  first.SetEnabled(true);
  EXPECT_EQ(Camera::Main(), &first);
  // Clearing destroys the cameras, so the references above must not be used after this; only the
  // static lookup is.
  m_scene.Clear();
  EXPECT_EQ(Camera::Main(), nullptr) << "destroyed cameras leave the registry";
}

} // namespace
} // namespace engine
