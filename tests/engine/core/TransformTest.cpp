// Transform placement through parent chains, and Find by path.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Scene.h"

namespace engine {
namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b) {
  if (glm::all(glm::epsilonEqual(a, b, 1e-4f))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

class TransformTest : public testing::Test {
protected:
  Scene m_scene;
};

TEST_F(TransformTest, WorldPlacementFollowsParentChain) {
  Transform& parent = m_scene.CreateGameObject("p").transform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = m_scene.CreateGameObject("c", &parent).transform();
  child.SetLocalPosition({0, 0, 1});
  // Yaw 90 turns +Z into +X; scale 2 doubles the offset.
  EXPECT_TRUE(Near(child.Position(), {12, 0, 0}));
  parent.SetLocalPosition({0, 5, 0});
  EXPECT_TRUE(Near(child.Position(), {2, 5, 0})) << "cached world matrix must follow a parent move";
}

// Changes come in any order between reads: a grandparent turned twice, a child moved between, a parent read
// alone (which leaves its children to be computed). Every read (placement and facing) must match the chain
// as it stands, and the version a renderer caches on must differ after every change since it last read the
// matrix.
TEST_F(TransformTest, CachedMatricesFollowEveryChangeWhateverIsReadBetween) {
  Transform& root = m_scene.CreateGameObject("wheel").transform();
  Transform& arm = m_scene.CreateGameObject("arm", &root).transform();
  Transform& hand = m_scene.CreateGameObject("hand", &arm).transform();
  arm.SetLocalPosition({1, 0, 0});
  hand.SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(Near(hand.Position(), {2, 0, 0}));

  unsigned seen = hand.Version();
  const auto changedSinceSeen = [&] {
    const bool changed = hand.Version() != seen;
    seen = hand.Version();
    return changed;
  };
  root.SetLocalEulerAngles({0, 90, 0}); // +X turns to -Z
  EXPECT_TRUE(changedSinceSeen());
  EXPECT_TRUE(Near(arm.Position(), {0, 0, -1})); // the parent read alone
  EXPECT_TRUE(Near(hand.Forward(), {1, 0, 0}));
  root.SetLocalPosition({0, 3, 0});
  hand.SetLocalPosition({2, 0, 0});
  root.SetLocalEulerAngles({0, 180, 0});
  EXPECT_TRUE(changedSinceSeen());
  EXPECT_TRUE(Near(hand.Position(), {-3, 3, 0}));
  EXPECT_TRUE(Near(hand.Forward(), {0, 0, -1}));
  EXPECT_FALSE(changedSinceSeen()) << "nothing changed since the last read";
  arm.SetLocalScale({2, 2, 2});
  EXPECT_TRUE(changedSinceSeen());
  EXPECT_TRUE(Near(hand.Position(), {-5, 3, 0}));
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
  Transform& parent = m_scene.CreateGameObject("p").transform();
  parent.SetLocalPosition({1, 2, 3});
  Transform& a = m_scene.CreateGameObject("a").transform();
  a.SetLocalPosition({5, 5, 5});
  a.SetParent(&parent, true);
  EXPECT_TRUE(Near(a.Position(), {5, 5, 5}));
  EXPECT_TRUE(Near(a.LocalPosition(), {4, 3, 2}));

  Transform& b = m_scene.CreateGameObject("b").transform();
  b.SetLocalPosition({5, 5, 5});
  b.SetParent(&parent, false);
  EXPECT_TRUE(Near(b.LocalPosition(), {5, 5, 5}));
  EXPECT_TRUE(Near(b.Position(), {6, 7, 8}));
}

TEST_F(TransformTest, EulerRoundTrip) {
  const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 200, 350}, {0, 270, 0}};
  for (const glm::vec3& euler : cases) {
    const glm::quat q = Transform::EulerToQuat(euler);
    const glm::quat back = Transform::EulerToQuat(Transform::QuatToEuler(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << euler.x << " " << euler.y << " " << euler.z;
  }
}

TEST_F(TransformTest, FindWalksPathsAndSiblingOrder) {
  Transform& root = m_scene.CreateGameObject("root").transform();
  Transform& panel = m_scene.CreateGameObject("Panel", &root).transform();
  m_scene.CreateGameObject("Add", &panel);
  Transform& second = m_scene.CreateGameObject("Add", &panel).transform();
  EXPECT_EQ(root.Find("Panel/Add"), panel.GetChild(0));
  EXPECT_EQ(root.Find("Panel/Missing"), nullptr);
  EXPECT_EQ(root.Find("Nope/Add"), nullptr);
  second.SetAsFirstSibling();
  EXPECT_EQ(root.Find("Panel/Add"), &second);
  EXPECT_EQ(second.SiblingIndex(), 0);
}

TEST_F(TransformTest, SetParentRefusesCycles) {
  Transform& a = m_scene.CreateGameObject("a").transform();
  Transform& b = m_scene.CreateGameObject("b", &a).transform();
  a.SetParent(&b);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(b.Parent(), &a);
}

} // namespace
} // namespace engine
