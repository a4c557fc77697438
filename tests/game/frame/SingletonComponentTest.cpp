// Component singletons: found in the scene, made on demand, and a second one removed with a warning.
#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/data/RefDataMgr.h"
#include "game/data/RefUnits.h"
#include "game/data/ToolMgr.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/SingletonComponent.h"

namespace game {
namespace {

// Runs component singletons in a real scene whose frames the tests step by hand, so that creation,
// removal and timing can be checked frame by frame. The fixture makes its scene the active one
// before a test asks for an instance. Speaker adds nothing to the base and serves only to provoke
// a duplicate.
class Speaker : public SingletonComponent<Speaker> {};

class SingletonComponentTest : public testing::Test {
protected:
  SingletonComponentTest() : m_loop(m_scene) { engine::Scene::SetActive(&m_scene); }
  ~SingletonComponentTest() override {
    // The objects go while their scene is still the active one. The pointer is then reset, because
    // it would otherwise refer to a destroyed member.
    m_scene.Clear();
    engine::Scene::SetActive(nullptr);
  }
  // Declared before m_loop, whose constructor takes it.
  engine::Scene m_scene;
  engine::FrameLoop m_loop;
};

TEST_F(SingletonComponentTest, SecondInstanceIsDestroyedWithItsObjectAndAWarning) {
  engine::LogCapture log;
  engine::GameObject& first = m_scene.CreateGameObject("first");
  first.AddComponent<Speaker>();
  engine::GameObject& second = m_scene.CreateGameObject("second");
  second.AddComponent<Speaker>();
  // A weak reference can still be tested after the object is destroyed, where a plain pointer
  // would dangle.
  engine::WeakRef<engine::GameObject> secondRef(&second);
  m_loop.RunFrame(0.016f);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(&Speaker::Instance().gameObject(), &first);
  EXPECT_EQ(log.Count("has instance destory Speaker"), 1);
}

TEST_F(SingletonComponentTest, MissingInstanceIsMadeOnAnObjectNamedAfterTheClass) {
  CoDelegator& delegator = CoDelegator::Instance();
  EXPECT_EQ(delegator.gameObject().Name(), "CoDelegator");
  EXPECT_EQ(&CoDelegator::Instance(), &delegator);
}

TEST_F(SingletonComponentTest, RoutinesOutliveTheirCaller) {
  int ticks = 0;
  // The closure is a named local because a coroutine lambda reaches its captures through the
  // closure, which must live as long as the routine.
  auto count = [&]() -> engine::Routine {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame();
    }
  };
  CoDelegator::StartRoutine(count(), "count");
  m_loop.RunFrame(0.016f);
  m_loop.RunFrame(0.016f);
  CoDelegator::StopRoutine("count");
  m_loop.RunFrame(0.016f);
  // Two frames ran before the stop, so the third tick is the one made at the start.
  EXPECT_EQ(ticks, 3);
}

TEST_F(SingletonComponentTest, DelayedCallRunsOnceAfterItsGameTime) {
  int calls = 0;
  ToolMgr::Instance().DelayCallBack([&] { ++calls; }, 0.5f);
  // 29 frames are about 0.483 s, just short of the 0.5 s delay.
  for (int frame = 0; frame < 29; ++frame) {
    m_loop.RunFrame(1.0f / 60.0f);
  }
  EXPECT_EQ(calls, 0);
  m_loop.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(calls, 1) << "0.5 s at 60 frames per second is the 30th frame";
  for (int frame = 0; frame < 60; ++frame) {
    m_loop.RunFrame(1.0f / 60.0f);
  }
  EXPECT_EQ(calls, 1);
}

TEST_F(SingletonComponentTest, TableLoadOverFramesEnds) {
  // The loader gives the same text for any name. Of its four lines only the last two become rows,
  // hence the count of 2.
  RefDataMgr::Instance().SetTableLoader(
      [](std::string_view) { return std::optional<std::string>("note\tnote\nUnitsID\tPart\n0\tK\n1\tM\n"); });
  const engine::RoutineHandle load =
      CoDelegator::StartRoutine(RefDataMgr::Instance().Co_LoadGeneric<std::int32_t, RefUnits>(*RefUnits::cacheMap));
  m_loop.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(CoDelegator::Instance().Routines().IsRunning(load)) << "the load counts itself once";
  EXPECT_EQ(*RefDataMgr::pendings, 0);
  EXPECT_EQ(RefUnits::cacheMap->Count(), 2u);
  RefDataMgr::Instance().SetTableLoader(nullptr);
  RefUnits::cacheMap->Clear();
}

} // namespace
} // namespace game
