// Tween timing, kill and completion rules, callbacks that change the tween list mid-walk, destroyed
// targets, time scales, and what rotations, fades and path moves write.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/TweenManager.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  // The tolerance holds for each axis by itself, not for the distance between the points.
  if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Anything with an alpha, standing in for the UI's CanvasGroup.
class AlphaProbe : public Component {
public:
  [[nodiscard]] float Alpha() const { return m_alpha; }
  void SetAlpha(float alpha) { m_alpha = alpha; }

private:
  // Starts at 1, so a fade to 0 has a way to go; the fade-in test has to set 0 first.
  float m_alpha = 1;
};

// Each test steps its own m_tweens by hand, apart from TweenManager::Default(), so time moves only
// when the test says so. The one exception is the frame loop test, which goes through the default
// manager.
class TweenTest : public testing::Test {
protected:
  TweenTest() { Scene::SetActive(&m_scene); }
  // Tweens go first because they refer to objects in the scene. The active scene pointer is reset
  // last, before m_scene itself is destroyed, so it does not dangle into the next test.
  ~TweenTest() override {
    m_tweens.Clear();
    m_scene.Clear();
    Scene::SetActive(nullptr);
  }

  Transform& Object(const char* name = "box") { return m_scene.CreateGameObject(name).transform(); }
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // Scaled and unscaled time get the same dt, so tests that use Step do not depend on which
      // clock a tween follows.
      m_tweens.Advance(dt, dt);
    }
  }

  Scene m_scene;
  TweenManager m_tweens;
  std::vector<std::string> m_calls;
};

// framesToComplete is delay plus duration divided by 0.25, rounded up, and at least 1. For 0.6 s
// that is 2.4, so the third frame completes it; a zero duration still needs one frame.
struct TimingCase {
  const char* name;
  float duration;
  float delay;
  int framesToComplete; // at 0.25 s a frame
};

TEST_F(TweenTest, CompletesOnTheFrameItsTimeIsUpAndCallsBackOnce) {
  const TimingCase cases[] = {
      {"one second", 1.0f, 0.0f, 4},
      {"with delay", 1.0f, 0.5f, 6},
      {"zero duration", 0.0f, 0.0f, 1},
      {"between frames", 0.6f, 0.0f, 3},
  };
  for (const TimingCase& c : cases) {
    Transform& box = Object(c.name);
    int completions = 0;
    Tween tween = m_tweens.LocalMove(box, {8, 0, 0}, c.duration).SetDelay(c.delay).OnComplete([&] { ++completions; });
    // Stops one frame short of completion. For the zero duration this is no step at all, which
    // shows that making a tween does not complete it on the spot.
    Step(0.25f, c.framesToComplete - 1);
    EXPECT_TRUE(tween.IsActive()) << c.name;
    EXPECT_EQ(completions, 0) << c.name;
    EXPECT_LT(box.LocalPosition().x, 8.0f) << c.name;
    Step(0.25f);
    EXPECT_FALSE(tween.IsActive()) << c.name;
    EXPECT_EQ(completions, 1) << c.name;
    // Compared with ==, so the last step has to write the end value itself. In the 0.6 s case 0.75
    // s have passed by then, and the overshoot must not show.
    EXPECT_EQ(box.LocalPosition(), glm::vec3(8, 0, 0)) << c.name << ": the end value is exact";
    Step(0.25f, 3);
    EXPECT_EQ(completions, 1) << c.name;
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartIsReadOnTheFirstStep) {
  Transform& a = Object("a");
  Transform& b = Object("b");
  m_tweens.LocalMove(a, {10, 0, 0}, 1);
  m_tweens.LocalMove(b, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  b.SetLocalPosition({2, 0, 0}); // moved after the tween was made, before it started
  // Uses up b's delay exactly, so b has made no progress yet. The next half second takes it from 2
  // to 2 + (10 - 2) * 0.5 = 6; a start read when the tween was made would give 5.
  Step(0.5f);
  EXPECT_TRUE(Near(a.LocalPosition(), {7.5f, 0, 0})); // OutQuad(0.5) = 0.75
  EXPECT_TRUE(Near(b.LocalPosition(), {2, 0, 0}));    // still in its delay
  Step(0.5f);
  EXPECT_TRUE(Near(b.LocalPosition(), {6, 0, 0})) << "halfway from where it was when the delay ended";
}

// Frames last 0.125 s, so a one second tween takes 8 at scale 1 and 4 at scale 2. Unscaled tweens
// take 8 whatever the scale is.
struct TimeScaleCase {
  const char* name;
  float timeScale;
  bool unscaled;
  int framesToComplete; // -1: never (checked over 20 frames)
};

TEST_F(TweenTest, ScaledAndUnscaledTimeThroughTheFrameLoop) {
  const TimeScaleCase cases[] = {
      {"scaled, scale 1", 1, false, 8},  {"scaled, scale 2", 2, false, 4},  {"scaled, scale 0", 0, false, -1},
      {"unscaled, scale 0", 0, true, 8}, {"unscaled, scale 2", 2, true, 8},
  };
  FrameLoop loop(m_scene);
  loop.AddSystem(FramePhase::Tweens, &TweenManager::AdvanceAll);
  for (const TimeScaleCase& c : cases) {
    Time::Reset();
    // Set after the reset, so that the reset cannot undo it.
    Time::SetTimeScale(c.timeScale);
    Transform& box = Object(c.name);
    bool done = false;
    Tween tween = Tweens::Scale(box, {3, 3, 3}, 1).SetUpdate(c.unscaled).OnComplete([&] { done = true; });
    int frame = 0;
    // The limit of 20 frames ends the loop for the frozen case, whose callback does not come.
    while (!done && frame < 20) {
      loop.RunFrame(0.125f);
      ++frame;
    }
    EXPECT_EQ(done ? frame : -1, c.framesToComplete) << c.name;
    if (!done) {
      EXPECT_EQ(box.LocalScale(), glm::vec3(1)) << c.name << ": frozen time leaves the start value";
      EXPECT_TRUE(tween.IsActive()) << c.name;
    }
    // The frozen case leaves a live tween whose callback holds a reference to this iteration's
    // done. It has to go before that variable does, and before the next case runs the same
    // manager.
    TweenManager::Default().Clear();
  }
  Time::Reset();
}

// Both cases are killed halfway through a linear move from 0 to 10: a plain kill leaves x at 5
// with no callback, a completing one jumps to 10 and calls back once.
struct KillCase {
  const char* name;
  bool complete;
  float expectedX;
  int expectedCallbacks;
};

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
  const KillCase cases[] = {{"kill", false, 5, 0}, {"kill and complete", true, 10, 1}};
  for (const KillCase& c : cases) {
    Transform& box = Object(c.name);
    int callbacks = 0;
    Tween tween = m_tweens.LocalMove(box, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
    Step(0.5f);
    tween.Kill(c.complete);
    // The handle is dead as soon as Kill returns, without waiting for another step.
    EXPECT_FALSE(tween.IsActive()) << c.name;
    EXPECT_FLOAT_EQ(box.LocalPosition().x, c.expectedX) << c.name;
    EXPECT_EQ(callbacks, c.expectedCallbacks) << c.name;
    tween.Kill(true); // a second kill of a dead handle does nothing
    Step(0.5f, 2);
    EXPECT_FLOAT_EQ(box.LocalPosition().x, c.expectedX) << c.name;
    EXPECT_EQ(callbacks, c.expectedCallbacks) << c.name;
  }
}

TEST_F(TweenTest, KillAllTakesOnlyThatTargetsTweens) {
  Transform& rock = Object("rock");
  Transform& other = Object("other");
  int rockCallbacks = 0;
  m_tweens.Move(rock, {1, 0, 0}, 1).OnComplete([&] { ++rockCallbacks; });
  m_tweens.Scale(rock, {2, 2, 2}, 1).OnComplete([&] { ++rockCallbacks; });
  Tween keep = m_tweens.Move(other, {1, 0, 0}, 1);
  Step(0.25f);
  // The result counts the tweens ended, here the move and the scale. Their end values and
  // callbacks are checked with no step in between, so completion happens inside the call.
  EXPECT_EQ(m_tweens.KillAll(rock, true), 2);
  EXPECT_EQ(rockCallbacks, 2);
  EXPECT_TRUE(Near(rock.Position(), {1, 0, 0}));
  EXPECT_TRUE(Near(rock.LocalScale(), {2, 2, 2}));
  EXPECT_TRUE(keep.IsActive());
  EXPECT_EQ(m_tweens.KillAll(rock), 0);
  EXPECT_EQ(m_tweens.ActiveCount(), 1);
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsRecord) {
  Transform& box = Object();
  Tween first = m_tweens.LocalMove(box, {1, 0, 0}, 0.25f);
  Step(0.25f); // completes; its record goes back to the pool
  Tween second = m_tweens.LocalMove(box, {5, 0, 0}, 1);
  // Were the handle matched by its record alone, this would complete the second tween at once and
  // the IsActive check below would fail.
  first.Kill(true);
  first.SetEase(Ease::InBack);
  EXPECT_TRUE(second.IsActive());
  Step(1);
  EXPECT_TRUE(Near(box.LocalPosition(), {5, 0, 0}));
}

// Callbacks that change the list while the manager walks it.
TEST_F(TweenTest, CallbacksMayKillOthersAndThemselvesDuringTheWalk) {
  Transform& a = Object("a");
  Transform& b = Object("b");
  Transform& c = Object("c");
  // The handles are declared ahead because a's callback captures them by reference. It runs in the
  // second step, when all three have been assigned.
  Tween tb;
  Tween tc;
  Tween ta;
  ta = m_tweens.LocalMove(a, {1, 0, 0}, 0.5f).OnComplete([&] {
    m_calls.push_back("a");
    ta.Kill(true); // itself, already complete: nothing more happens
    tb.Kill();     // later in the list: must not be stepped or call back
    tc.Kill(true); // later in the list: jumps to its end now, calls back once
  });
  tb = m_tweens.LocalMove(b, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { m_calls.push_back("b"); });
  tc = m_tweens.LocalMove(c, {1, 0, 0}, 2.0f).OnComplete([&] { m_calls.push_back("c"); });
  // The first step brings b to 0.25 / 0.5 = half of its way. In the second, a completes and kills
  // b before b's turn, so b stays at 0.5 instead of reaching 1.
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(m_calls, (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(Near(b.LocalPosition(), {0.5f, 0, 0})) << "b keeps the value of its last step";
  EXPECT_TRUE(Near(c.LocalPosition(), {1, 0, 0}));
  EXPECT_EQ(m_tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, TwoCallbacksRemovingThemselvesInOneStepBothRunOnce) {
  // The step that made tweeny drop the wrong callback: two tweens finish together, each kills itself
  // (and all tweens of its own target) from its callback; a third keeps running.
  Transform& a = Object("a");
  Transform& b = Object("b");
  Transform& c = Object("c");
  int aCalls = 0;
  int bCalls = 0;
  m_tweens.Move(a, {1, 0, 0}, 0.5f).OnComplete([&] {
    ++aCalls;
    // Asks for completion of a tween that is already completing. Taking that at its word would run
    // this callback again, so the count of 1 also guards against recursion.
    m_tweens.KillAll(a, true);
  });
  m_tweens.Move(b, {1, 0, 0}, 0.5f).OnComplete([&] {
    ++bCalls;
    m_tweens.KillAll(b, true);
  });
  Tween third = m_tweens.Move(c, {1, 0, 0}, 1.0f);
  Step(0.5f);
  Step(0.5f);
  EXPECT_EQ(aCalls, 1);
  EXPECT_EQ(bCalls, 1);
  EXPECT_FALSE(third.IsActive());
  EXPECT_TRUE(Near(c.Position(), {1, 0, 0}));
}

TEST_F(TweenTest, TweenStartedFromACallbackStepsFromTheNextFrame) {
  // The ore journey chains tweens: each leg starts the next from its completion callback.
  Transform& rock = Object("rock");
  Tween next;
  // The callback captures next and rock by reference; both outlive the steps below.
  m_tweens.LocalMove(rock, {4, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    next =
        m_tweens.LocalMove(rock, {4, 4, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { m_calls.push_back("leg 2"); });
  });
  // The first leg ends exactly here. If the new 0.5 s leg were stepped by the same 0.5 s, it would
  // already be finished at y = 4.
  Step(0.5f);
  EXPECT_TRUE(next.IsActive());
  EXPECT_TRUE(Near(rock.LocalPosition(), {4, 0, 0})) << "the new tween was not stepped in the walk that made it";
  Step(0.25f);
  EXPECT_TRUE(Near(rock.LocalPosition(), {4, 2, 0})) << "and starts from where the first leg ended";
  Step(0.25f);
  EXPECT_EQ(m_calls, (std::vector<std::string>{"leg 2"}));
}

TEST_F(TweenTest, AdvanceFromACallbackIsRefused) {
  // Has to exist before the step, since the error is logged while the callback runs.
  LogCapture capture;
  Transform& box = Object();
  int nested = 0;
  m_tweens.LocalMove(box, {1, 0, 0}, 0.25f).OnComplete([&] {
    m_tweens.LocalMove(box, {2, 0, 0}, 0.25f).OnComplete([&] { ++nested; });
    // One second would finish the 0.25 s tween made just above. nested staying 0 shows that the
    // refused call moved nothing, and the next ordinary step completes that tween.
    m_tweens.Advance(1, 1);
  });
  Step(0.25f);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "TweenManager::Advance called from inside a tween callback"));
  EXPECT_EQ(nested, 0);
  Step(0.25f);
  EXPECT_EQ(nested, 1);
}

TEST_F(TweenTest, TweenOfADestroyedTargetIsDroppedWithoutItsCallback) {
  Transform& box = Object("box");
  GameObject& faded = m_scene.CreateGameObject("faded");
  auto& probe = faded.AddComponent<AlphaProbe>();
  int callbacks = 0;
  m_tweens.LocalMove(box, {1, 0, 0}, 1).OnComplete([&] { ++callbacks; });
  // One tween targets a Transform and this one a component of another type, so both kinds of
  // target are seen to be noticed as gone.
  m_tweens.Fade(probe, 0, 1).OnComplete([&] { ++callbacks; });
  Step(0.25f);
  // Both references dangle from here on. The manager is not told by the test; it has to notice by
  // itself in the next step.
  m_scene.DestroyImmediate(&box.gameObject());
  m_scene.DestroyImmediate(&faded);
  Step(0.25f);
  // Brings the total to 1.5 s, past both durations, so a tween that was still held would have
  // called back by now.
  Step(1);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(m_tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, FadeAndFloatTweensDriveAnyAlpha) {
  auto& probe = m_scene.CreateGameObject("window").AddComponent<AlphaProbe>();
  probe.SetAlpha(0);
  m_tweens.Fade(probe, 1, 1).SetEase(Ease::Linear);
  Step(0.25f);
  EXPECT_FLOAT_EQ(probe.Alpha(), 0.25f);
  // Looked up by the probe that was passed to Fade; completing it takes alpha from 0.25 straight
  // to 1.
  EXPECT_EQ(m_tweens.KillAll(probe, true), 1) << "a fade belongs to the faded object";
  EXPECT_FLOAT_EQ(probe.Alpha(), 1);

  // A tween without a target object works through its getter and setter alone: from 1 to 0.5, the
  // halfway value is 0.75.
  float volume = 1;
  m_tweens
      .Float(
          nullptr, [&] { return volume; }, [&](float v) { volume = v; }, 0.5f, 1)
      .SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_FLOAT_EQ(volume, 0.75f);
}

TEST_F(TweenTest, RotationsTurnTheShortWayOrByWholeTurns) {
  Transform& parent = Object("parent");
  parent.SetLocalEulerAngles({0, 90, 0});
  Transform& unit = m_scene.CreateGameObject("unit", &parent).transform();
  Transform& stage = Object("stage");

  // The unit hangs under a parent that turns at the same time, so a mix-up of local and world
  // rotation would show in the checks.
  m_tweens.LocalRotate(unit, {0, -90, 0}, 1).SetEase(Ease::Linear); // 0 -> -90 locally
  m_tweens.Rotate(parent, {0, 0, 0}, 1).SetEase(Ease::Linear);      // 90 -> 0 in the world
  // 1080 degrees is three whole turns, so start and end are the same orientation. Interpolating
  // between those two would not move the stage at all; the angle itself has to be advanced.
  m_tweens.LocalRotateBy(stage, {0, 1080, 0}, 2).SetEase(Ease::Linear);
  Step(0.5f);
  // q and -q are the same rotation, so the size of the dot product is compared: 1 means equal,
  // whichever sign the quaternion has.
  EXPECT_NEAR(glm::abs(glm::dot(unit.LocalRotation(), Transform::EulerToQuat({0, -45, 0}))), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::abs(glm::dot(parent.Rotation(), Transform::EulerToQuat({0, 45, 0}))), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::abs(glm::dot(stage.LocalRotation(), Transform::EulerToQuat({0, 270, 0}))), 1.0f, 1e-5f)
      << "a quarter of three turns is 270 degrees, not the short way";
  Step(0.5f);
  EXPECT_NEAR(glm::abs(glm::dot(unit.Rotation(), Transform::EulerToQuat({0, -90, 0}))), 1.0f, 1e-5f)
      << "world rotation of the child is parent (0) plus local (-90)";
  // Two seconds in all, so the stage has finished its three turns and is back at the identity.
  Step(1.0f);
  EXPECT_NEAR(glm::abs(glm::dot(stage.LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

TEST_F(TweenTest, PathMoveKeepsConstantSpeedAndFacesAlongThePath) {
  Transform& car = Object("car");
  const glm::vec3 points[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}; // starts where the car stands
  PathOptions options;
  options.faceAlongPath = true;
  int done = 0;
  // The path is 20 long and takes 2 s, so the car covers 10 a second: 5 after half a second, and
  // 15 after 1.5 s, which is the whole first leg plus 5 along z.
  m_tweens.Path(car, points, 2, options).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Step(0.5f);
  EXPECT_TRUE(Near(car.Position(), {5, 0, 0})) << "the start is not doubled, so the speed is even";
  EXPECT_TRUE(Near(car.Forward(), {1, 0, 0}));
  Step(1.0f);
  EXPECT_TRUE(Near(car.Position(), {10, 0, 5}));
  EXPECT_TRUE(Near(car.Forward(), {0, 0, 1}));
  Step(0.5f);
  // Exact again: the end is the last waypoint itself, not a point reached by adding up lengths.
  EXPECT_EQ(car.Position(), glm::vec3(10, 0, 10));
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, CatmullRomPathStartsAtTheTransformAndPassesEveryPoint) {
  Transform& rock = Object("rock");
  rock.SetPosition({0, 0, 0});
  // The transform's own position is not in the list. It becomes the first waypoint, which makes
  // the curve run through (0, 0, 0), (2, 2, 0) and (4, 0, 0).
  const glm::vec3 points[] = {{2, 2, 0}, {4, 0, 0}};
  PathOptions options;
  options.type = PathType::CatmullRom;
  options.samplesPerSegment = 10;
  m_tweens.Path(rock, points, 1, options).SetEase(Ease::Linear);
  // The curve is symmetric about x = 2, so half the time is the middle waypoint.
  Step(0.5f);
  EXPECT_TRUE(Near(rock.Position(), {2, 2, 0}, 1e-3f));
  Step(0.5f);
  EXPECT_EQ(rock.Position(), glm::vec3(4, 0, 0));
}

TEST_F(TweenTest, PathWithoutPointsHoldsStillThenCompletes) {
  LogCapture capture;
  Transform& rock = Object("rock");
  rock.SetPosition({1, 2, 3});
  int done = 0;
  m_tweens.Path(rock, {}, 0.5f).OnComplete([&] { ++done; });
  // Checked before any step, so the warning comes when the tween is made.
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "has no points"));
  Step(0.5f);
  // Completion still arrives after the full duration, so a chain waiting on this callback carries
  // on even when its path is empty.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(rock.Position(), glm::vec3(1, 2, 3));
}

} // namespace
} // namespace engine
