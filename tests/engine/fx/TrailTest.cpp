// Trail points: added as the object moves, aged out after `time`, widths from head to tail.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/fx/Trail.h"

namespace engine {
namespace {

// Steps one trail by hand and checks which points survive age, too small a move and a full ring.
// The constructor makes the scene active before it creates the object, and the destructor clears
// that scene while it is still active. In between, each test sets its limits, steps through
// MoveAndStep and reads points by index, 0 being the newest.
class TrailTest : public testing::Test {
protected:
  TrailTest() {
    Scene::SetActive(&m_scene);
    m_trail = &m_scene.CreateGameObject("Trail").AddComponent<Trail>();
    m_trail->time = 0.3f;
    m_trail->minVertexDistance = 0.5f;
    m_trail->startWidth = 1;
    m_trail->endWidth = 0;
  }
  ~TrailTest() override {
    m_scene.Clear();
    Scene::SetActive(nullptr);
  }

  // Moves before advancing, so a point added in this step lies at the new position.
  void MoveAndStep(float dx, float dt = 0.1f) {
    m_trail->transform().SetPosition(m_trail->transform().Position() + glm::vec3(dx, 0, 0));
    m_trail->Advance(dt);
  }

  Scene m_scene;
  Trail* m_trail = nullptr;
};

TEST_F(TrailTest, KeepsRecentPositionsOfAMovingObject) {
  for (int i = 0; i < 10; ++i) {
    MoveAndStep(1);
  }
  // Points live 0.3 s: ages 0, 0.1, 0.2 remain.
  ASSERT_EQ(m_trail->PointCount(), 3);
  EXPECT_EQ(m_trail->PointAt(0).position, glm::vec3(10, 0, 0));
  EXPECT_EQ(m_trail->PointAt(2).position, glm::vec3(8, 0, 0));
  EXPECT_FLOAT_EQ(m_trail->WidthAt(0), 1);
  EXPECT_NEAR(m_trail->WidthAt(2), 1 - 0.2f / 0.3f, 1e-5f);
}

TEST_F(TrailTest, SmallMovesAddNoPointAndAStillObjectLosesItsTrail) {
  // Long enough that the first point, 0.3 s old by the fourth step, is still there to be counted.
  m_trail->time = 1;
  MoveAndStep(1);
  MoveAndStep(0.2f);
  MoveAndStep(0.2f);
  EXPECT_EQ(m_trail->PointCount(), 1) << "moves under minVertexDistance";
  MoveAndStep(0.2f); // 0.6 from the newest point
  EXPECT_EQ(m_trail->PointCount(), 2);
  for (int i = 0; i < 3; ++i) {
    MoveAndStep(0, 0.5f);
  }
  // Only the point where it stands is left: nothing to draw.
  ASSERT_EQ(m_trail->PointCount(), 1);
  EXPECT_EQ(m_trail->PointAt(0).position, m_trail->transform().Position());
}

TEST_F(TrailTest, FullRingDropsTheOldestAndReenablingStartsFresh) {
  m_trail->maxPoints = 4;
  // Six steps take 0.6 s, so only the limit of 4 drops points: x = 6, 5, 4, 3 remain.
  m_trail->time = 10;
  for (int i = 0; i < 6; ++i) {
    MoveAndStep(1);
  }
  ASSERT_EQ(m_trail->PointCount(), 4);
  EXPECT_EQ(m_trail->PointAt(3).position, glm::vec3(3, 0, 0));
  m_trail->gameObject().SetActive(false);
  m_trail->gameObject().SetActive(true);
  EXPECT_EQ(m_trail->PointCount(), 0);
}

} // namespace
} // namespace engine
