// Routine timing across time scales, nesting, and the three ways of stopping a routine.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Drives coroutine routines frame by frame and checks when they resume, in what order, and what is
// destroyed when they stop. Each test starts routines on the host of one runner component, then
// steps the loop through a helper that counts frames until a condition holds. Routines report back
// through flags, counters or the fixture's log, which they reach by reference, so those must
// outlive them. Time is global state, reset before and after each test so that scales and frame
// counts don't leak into the next.
class Runner : public Component {};

class RoutineTest : public testing::Test {
protected:
  RoutineTest() : m_loop(m_scene) {
    Scene::SetActive(&m_scene);
    Time::Reset();
    m_runner = &m_scene.CreateGameObject("runner").AddComponent<Runner>();
  }
  ~RoutineTest() override {
    // Emptied here, while the scene is still the active one and m_log still exists; m_log is
    // declared after m_scene and would otherwise be destroyed first.
    m_scene.Clear();
    Scene::SetActive(nullptr);
    Time::Reset();
  }

  // Runs frames of dt until the predicate holds; returns the frame count it took (or -1 after `limit`).
  int FramesUntil(const std::function<bool()>& done, float dt = 1.0f / 60.0f, int limit = 10000) {
    for (int frame = 1; frame <= limit; ++frame) {
      m_loop.RunFrame(dt);
      // Asked exactly once per frame, after the frame has run; the WaitUntil test relies on this
      // to advance its counter.
      if (done()) {
        return frame;
      }
    }
    return -1;
  }

  Scene m_scene;
  FrameLoop m_loop;
  Runner* m_runner = nullptr;
  std::vector<std::string> m_log;
};

// seconds is copied into the coroutine frame, but done remains a reference to the caller's flag.
Routine WaitScaled(float seconds, bool& done) {
  co_await WaitForSeconds(seconds);
  done = true;
}

Routine WaitReal(float seconds, bool& done) {
  co_await WaitForSecondsRealtime(seconds);
  done = true;
}

struct TimingCase {
  const char* name;
  float timeScale;
  bool realtime;
  // At scale 2 a frame adds 2/60 s, so one second takes 30 frames; at 0.5 it takes 120. At scale 0
  // scaled time stands still, and FramesUntil gives up after 1000 frames with -1.
  int expectedFrames; // at 60 frames per second, waiting one second
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class RoutineTiming : public RoutineTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(RoutineTiming, OneSecondWaitEndsOnTheRightFrame) {
  const TimingCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  bool done = false;
  m_runner->Routines().Start(c.realtime ? WaitReal(1.0f, done) : WaitScaled(1.0f, done));
  EXPECT_EQ(FramesUntil([&] { return done; }, 1.0f / 60.0f, 1000), c.expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutineTiming,
                         testing::Values(TimingCase{"Scaled1", 1.0f, false, 60}, TimingCase{"Scaled2", 2.0f, false, 30},
                                         TimingCase{"ScaledHalf", 0.5f, false, 120},
                                         TimingCase{"RealIgnoresScale", 0.5f, true, 60},
                                         TimingCase{"RealWhileFrozen", 0.0f, true, 60},
                                         TimingCase{"ScaledFrozenNeverEnds", 0.0f, false, -1}),
                         [](const testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

TEST_F(RoutineTest, ZeroWaitAndNextFrameLastUntilTheNextFrame) {
  bool done = false;
  m_runner->Routines().Start(WaitScaled(0.0f, done));
  EXPECT_FALSE(done);
  EXPECT_EQ(FramesUntil([&] { return done; }), 1);
}

TEST_F(RoutineTest, RunsAtOnceToFirstWaitAndNestedRoutinesResumeParentSameFrame) {
  // A lambda coroutine reads its captures through the lambda object and not from its own frame, so
  // child and parent must stay in scope until both routines have ended.
  auto child = [this]() -> Routine {
    m_log.push_back("child start");
    co_await NextFrame();
    m_log.push_back("child end");
  };
  auto parent = [&, this]() -> Routine {
    m_log.push_back("parent start");
    co_await child();
    // Frame 1 resumes the child, which ends, and the parent goes on within that same frame, hence
    // @1. Its own NextFrame then lasts until frame 2.
    m_log.push_back("parent after child @" + std::to_string(Time::FrameCount()));
    co_await NextFrame();
    m_log.push_back("parent end @" + std::to_string(Time::FrameCount()));
  };
  RoutineHandle handle = m_runner->Routines().Start(parent());
  EXPECT_EQ(m_log, (std::vector<std::string>{"parent start", "child start"}));
  FramesUntil([&] { return !m_runner->Routines().IsRunning(handle); });
  EXPECT_EQ(m_log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child @1",
                                             "parent end @2"}));
}

TEST_F(RoutineTest, WaitUntilChecksAtOnceThenEachFrame) {
  int counter = 0;
  bool done = false;
  auto routine = [&]() -> Routine {
    co_await WaitUntil([&] { return counter >= 3; });
    done = true;
  };
  m_runner->Routines().Start(routine());
  EXPECT_EQ(FramesUntil([&] {
              // Runs after each frame, so the routine sees 0, 1, 2 and then 3 in frames 1 to 4.
              ++counter;
              return done;
            }),
            4)
      << "the predicate first holds after the third frame's increment and is seen on the fourth";
}

TEST_F(RoutineTest, StopByHandleRoutineAndNameDestroysFramesAndNestedLocals) {
  struct Guard {
    std::vector<std::string>* log;
    const char* name;
    ~Guard() { log->push_back(std::string(name) + " destroyed"); }
  };
  auto inner = [this](const char* name) -> Routine {
    // The wait never ends here, as no frame is run. A log entry can therefore come only from the
    // stop destroying the nested coroutine frame along with the outer one.
    Guard guard{&m_log, name};
    co_await WaitForSeconds(100.0f);
  };
  auto outer = [&](const char* name) -> Routine { co_await inner(name); };

  RoutineHost& host = m_runner->Routines();
  RoutineHandle byHandle = host.Start(outer("handle"));
  Routine byObject = outer("object");
  // Passed as an lvalue, so the test keeps the object and can name the routine by it in Stop.
  host.Start(byObject);
  host.Start(outer("name"), "Fly");
  EXPECT_EQ(host.RunningCount(), 3);

  host.Stop(byHandle);
  host.Stop(byObject);
  host.Stop("Fly");
  EXPECT_EQ(host.RunningCount(), 0);
  EXPECT_EQ(m_log, (std::vector<std::string>{"handle destroyed", "object destroyed", "name destroyed"}));
}

TEST_F(RoutineTest, RoutineMayStopItselfAndSiblings) {
  RoutineHost& host = m_runner->Routines();
  bool siblingRan = false;
  auto sibling = [&]() -> Routine {
    co_await NextFrame();
    siblingRan = true;
  };
  auto stopper = [&]() -> Routine {
    co_await NextFrame();
    host.StopAll(); // includes this routine, which is destroyed once it suspends
    co_await NextFrame();
    m_log.push_back("must not run");
  };
  // Started before the sibling so that in frame 1 it stops the sibling ahead of its turn;
  // otherwise siblingRan could already be true.
  host.Start(stopper());
  host.Start(sibling());
  // The condition never holds, so this simply runs three frames, enough for either routine to go
  // past its waits if it were still alive.
  FramesUntil([] { return false; }, 1.0f / 60.0f, 3);
  EXPECT_FALSE(siblingRan);
  EXPECT_TRUE(m_log.empty());
  EXPECT_EQ(host.RunningCount(), 0);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesButDisablingDoesNot) {
  bool done = false;
  m_runner->Routines().Start(WaitScaled(0.1f, done));
  m_runner->SetEnabled(false);
  FramesUntil([&] { return done; }, 1.0f / 60.0f, 20);
  EXPECT_TRUE(done);

  done = false;
  m_runner->SetEnabled(true);
  m_runner->Routines().Start(WaitScaled(0.1f, done));
  m_runner->gameObject().SetActive(false);
  // No frame runs in between: the routines must be gone by the time SetActive returns.
  EXPECT_EQ(m_runner->Routines().RunningCount(), 0);
}

} // namespace
} // namespace engine
