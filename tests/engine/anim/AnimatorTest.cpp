// Animator: transitions on triggers, booleans and exit times, Play, Rebind, speed, and bad controller
// data, on a small unit shaped like the game's workers and porters.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Shortens the tables below. Each key is a time in seconds and a vector, whose meaning (position,
// Euler degrees or scale) follows from the property.
AnimTrack Track(std::string path, AnimProperty property, std::initializer_list<AnimKey> keys) {
  return {std::move(path), property, keys};
}

// Idle bobs the body up 0 -> 1 over a second (looping); Push turns it; Victory is a one-shot jump of
// half a second that returns to Idle; Carry holds the arm up while the bool IsCarry is true.
std::shared_ptr<const AnimatorController> UnitController() {
  AnimatorControllerDesc desc;
  desc.AddTrigger("Idle").AddTrigger("Push").AddTrigger("Victory").AddBool("IsCarry");
  desc.AddState("Idle", {1.0f, true, {Track("Body", AnimProperty::LocalPosition, {{0, {0, 0, 0}}, {1, {0, 1, 0}}})}});
  desc.AddState("Push", {1.0f, true, {Track("Body", AnimProperty::LocalRotation, {{0, {0, 0, 0}}, {1, {0, 360, 0}}})}});
  desc.AddState("Victory",
                {0.5f, false, {Track("Body", AnimProperty::LocalPosition, {{0, {0, 0, 0}}, {0.5f, {0, 2, 0}}})}});
  desc.AddState("Carry", {1.0f, true, {Track("Body/Arm", AnimProperty::LocalScale, {{0, {1, 2, 1}}})}});
  desc.entryState = "Idle";
  // An empty source name means any state, so Victory and Idle can be triggered from wherever the
  // unit is, while Push is reachable from Idle alone.
  desc.AddTransition("", "Victory", {{"Victory", AnimConditionKind::Trigger}});
  desc.AddTransition("", "Idle", {{"Idle", AnimConditionKind::Trigger}});
  desc.AddTransition("Idle", "Push", {{"Push", AnimConditionKind::Trigger}});
  // No condition, only an exit time, counted in clip lengths: 1.0 means the whole clip has played,
  // which for Victory is 0.5 s.
  desc.AddTransition("Victory", "Idle", {}, true, 1.0f);
  // A bool is not used up as a trigger is, so entering and leaving Carry need a pair of opposite
  // conditions.
  desc.AddTransition("Idle", "Carry", {{"IsCarry", AnimConditionKind::IsTrue}});
  desc.AddTransition("Carry", "Idle", {{"IsCarry", AnimConditionKind::IsFalse}});
  return AnimatorController::Create(std::move(desc), "UnitController");
}

class AnimatorTest : public testing::Test {
protected:
  AnimatorTest() {
    Scene::SetActive(&m_scene);
    GameObject& unit = m_scene.CreateGameObject("Unit");
    m_body = &m_scene.CreateGameObject("Body", &unit.transform()).transform();
    m_arm = &m_scene.CreateGameObject("Arm", m_body).transform();
    // Set before the animator is added. The height 0.5 differs from the 0 at which Idle starts, so
    // tests can tell the untouched rest pose from the clip's first key.
    m_body->SetLocalPosition({0, 0.5f, 0}); // the rest pose
    m_animator = &unit.AddComponent<Animator>();
    m_animator->SetController(UnitController());
  }
  // Clear destroys the objects while their scene is still active; the pointer is then reset so
  // that it does not outlive m_scene.
  ~AnimatorTest() override {
    m_scene.Clear();
    Scene::SetActive(nullptr);
  }

  Scene m_scene;
  // Not owned: the scene owns these objects, and the pointers are dead after its Clear.
  Transform* m_body = nullptr;
  Transform* m_arm = nullptr;
  Animator* m_animator = nullptr;
};

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
  m_animator->Advance(0.25f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Idle");
  m_animator->SetTrigger("Push");
  m_animator->Advance(0.25f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Push");
  EXPECT_FALSE(m_animator->IsTriggerSet("Push"));
  // Play returns to Idle without a transition. Idle is the only state that reacts to Push, so a
  // trigger left set would fire on the next step.
  m_animator->Play("Idle");
  m_animator->Advance(0.25f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Idle") << "a consumed trigger does not fire twice";
}

TEST_F(AnimatorTest, UnusedTriggerWaitsUntilAStateCanUseIt) {
  m_animator->SetTrigger("Victory");
  m_animator->Advance(0.25f);
  ASSERT_EQ(m_animator->CurrentStateName(), "Victory");
  m_animator->SetTrigger("Push"); // Victory has no Push transition: the trigger stays set
  // The step that entered Victory already counted 0.25 s, so this one reaches 0.5 s, the clip's
  // end. Transitions are tested before the clock moves, so the state is left only on the next
  // step.
  m_animator->Advance(0.25f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Victory");
  EXPECT_FLOAT_EQ(m_body->LocalPosition().y, 2.0f) << "one shot at its end holds the last pose";
  m_animator->Advance(0.25f); // exit time reached: back to Idle
  EXPECT_EQ(m_animator->CurrentStateName(), "Idle");
  // Idle could use Push at once, but that step was already spent on leaving Victory, so the
  // trigger waits for the next one.
  EXPECT_TRUE(m_animator->IsTriggerSet("Push"));
  m_animator->Advance(0.25f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Push");
  // The Idle trigger works from any state, Push included, so only the reset keeps the unit in
  // Push.
  m_animator->SetTrigger("Idle");
  m_animator->ResetTrigger("Idle");
  m_animator->Advance(0.25f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Push") << "ResetTrigger withdraws a trigger";
}

TEST_F(AnimatorTest, BoolConditionHoldsTheStateWhileTrue) {
  m_animator->SetBool("IsCarry", true);
  m_animator->Advance(0.1f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Carry");
  EXPECT_EQ(m_arm->LocalScale(), glm::vec3(1, 2, 1)) << "a track found by child path";
  // 2.5 s in all, more than two rounds of Carry's one-second clip: running past the end does not
  // leave a looping state that has no exit time.
  for (int i = 0; i < 5; ++i) {
    m_animator->Advance(0.5f);
  }
  EXPECT_EQ(m_animator->CurrentStateName(), "Carry");
  m_animator->SetBool("IsCarry", false);
  m_animator->Advance(0.1f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Idle");
  EXPECT_FALSE(m_animator->GetBool("IsCarry"));
}

// A track that holds still writes its part once: the part, and all it carries, is not marked as moved every
// frame (so a still pose is not computed and drawn again), and a change made from outside is still put right.
TEST_F(AnimatorTest, ATrackThatHoldsStillDoesNotMoveItsPartEveryFrame) {
  m_animator->SetBool("IsCarry", true);
  m_animator->Advance(0.1f);
  m_animator->Advance(0.1f);
  ASSERT_EQ(m_arm->LocalScale(), glm::vec3(1, 2, 1)) << "in Carry, the arm is held up";
  // The version changes when the transform is written, so an equal number after five steps shows
  // that none of them touched it.
  const unsigned version = m_arm->Version();
  for (int i = 0; i < 5; ++i) {
    m_animator->Advance(0.1f);
  }
  EXPECT_EQ(m_arm->Version(), version);
  // Skipping a write must not rest on the track's value alone: the arm no longer holds the pose,
  // so the next step has to write it again.
  m_arm->SetLocalScale({1, 1, 1});
  m_animator->Advance(0.1f);
  EXPECT_EQ(m_arm->LocalScale(), glm::vec3(1, 2, 1));
}

TEST_F(AnimatorTest, SpeedScalesTheClockAndLoopsWrap) {
  struct Case {
    float speed;
    float dt;
    int steps;
    float expectedY;
  };
  // Idle's height equals its clock in seconds, so expectedY is speed * dt * steps, wrapped at 1.
  // The last case runs 1.5 s and lands on 0.5; speed 0 stays at 0 after four steps.
  const Case cases[] = {{1, 0.25f, 1, 0.25f}, {2, 0.25f, 1, 0.5f}, {0, 0.25f, 4, 0.0f}, {1, 0.5f, 3, 0.5f}};
  for (const Case& c : cases) {
    // Puts the clock back to the start of Idle, so no case inherits the time of the one before.
    m_animator->Rebind();
    m_animator->SetSpeed(c.speed);
    for (int i = 0; i < c.steps; ++i) {
      m_animator->Advance(c.dt);
    }
    EXPECT_NEAR(m_body->LocalPosition().y, c.expectedY, 1e-5f) << "speed " << c.speed << ", " << c.steps << " steps";
  }
}

TEST_F(AnimatorTest, PlayJumpsAndRebindRestoresRestPoseEntryStateAndDefaults) {
  m_animator->Advance(0.5f); // Idle writes the body at y 0.5
  m_animator->SetBool("IsCarry", true);
  // The second argument is a fraction of the clip: 0.5 of Victory's 0.5 s is 0.25 s in.
  m_animator->Play("Victory", 0.5f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Victory");
  EXPECT_FLOAT_EQ(m_animator->NormalizedTime(), 0.5f);
  // A zero step writes the pose without moving the clock: halfway up the jump to 2 is 1. IsCarry
  // is true, but Victory has no transition that tests it.
  m_animator->Advance(0.0f);
  EXPECT_FLOAT_EQ(m_body->LocalPosition().y, 1.0f);

  LogCapture capture;
  m_animator->Play("Dance");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Play(\"Dance\") names no state of UnitController"));
  EXPECT_EQ(m_animator->CurrentStateName(), "Victory");

  // No state that turns the body has run, yet Push has a rotation track for it, so Rebind must
  // restore the rotation as well as the position.
  m_body->SetLocalEulerAngles({0, 45, 0});
  m_animator->Rebind();
  EXPECT_EQ(m_animator->CurrentStateName(), "Idle");
  EXPECT_EQ(m_body->LocalPosition(), glm::vec3(0, 0.5f, 0));
  // q and -q are the same rotation, so the dot product with the identity is compared by its
  // absolute value.
  EXPECT_NEAR(glm::abs(glm::dot(m_body->LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  EXPECT_FALSE(m_animator->GetBool("IsCarry"));
}

TEST_F(AnimatorTest, AdvanceAllStepsOnlyEnabledAnimatorsInTheAnimationPhase) {
  // The clock and its scale are shared by the whole process, so they are reset here and again at
  // the end, after the scale was set to 2.
  Time::Reset();
  FrameLoop loop(m_scene);
  loop.AddSystem(FramePhase::Animation, &Animator::AdvanceAll);
  loop.RunFrame(0.25f);
  EXPECT_FLOAT_EQ(m_body->LocalPosition().y, 0.25f);
  m_animator->SetEnabled(false);
  loop.RunFrame(0.25f);
  EXPECT_FLOAT_EQ(m_body->LocalPosition().y, 0.25f);
  m_animator->SetEnabled(true);
  Time::SetTimeScale(2);
  // 0.125 s at time scale 2 adds 0.25 to the 0.25 kept while the animator was disabled.
  loop.RunFrame(0.125f);
  EXPECT_FLOAT_EQ(m_body->LocalPosition().y, 0.5f) << "animators run on scaled time";
  Time::Reset();
}

// The headless host draws nothing: the states, clocks and transitions the game reads still run, the parts
// stay where they are, and a drawn frame poses them where the clock says.
TEST_F(AnimatorTest, WhereNoFrameIsDrawnTheStatesRunButNoPartIsPosed) {
  Time::Reset();
  FrameLoop loop(m_scene);
  loop.AddSystem(FramePhase::Animation, &Animator::AdvanceAll);
  // A static switch that outlasts this test, so it has to be turned on again below or later tests
  // would see no poses.
  FrameLoop::SetFramesDrawn(false);
  m_animator->SetTrigger("Victory");
  loop.RunFrame(0.25f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Victory");
  EXPECT_FLOAT_EQ(m_body->LocalPosition().y, 0.5f) << "still the rest pose";
  loop.RunFrame(0.5f);
  // The frame before ran past the clip's end; this one takes the exit-time transition back to
  // Idle.
  loop.RunFrame(0.125f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Idle") << "the one-shot jump ended";
  EXPECT_FLOAT_EQ(m_body->LocalPosition().y, 0.5f);
  FrameLoop::SetFramesDrawn(true);
  loop.RunFrame(0.125f);
  EXPECT_EQ(m_animator->CurrentStateName(), "Idle");
  // Guards the next check: at a normalized time of 0.5 the expected height would equal the rest
  // pose, and a body that was never posed would pass.
  EXPECT_NE(m_animator->NormalizedTime(), 0.5f);
  EXPECT_FLOAT_EQ(m_body->LocalPosition().y, m_animator->NormalizedTime()) << "Idle bobs the body 0 to 1 in a second";
  Time::Reset();
}

TEST(AnimatorControllerTest, BadDataIsReportedAndDropped) {
  LogCapture capture;
  AnimatorControllerDesc desc;
  desc.AddTrigger("Act").AddBool("Open");
  // Two faults in one state. The zero length is replaced by the time of the latest key, 0.8, and
  // the keys are given in reverse to show that they get sorted.
  desc.AddState("Rest", {0, true, {Track("Lid", AnimProperty::LocalPosition, {{0.8f, {0, 1, 0}}, {0.2f, {0, 0, 0}}})}});
  // Four transitions, each with a different fault: unknown target, unknown parameter, a bool
  // tested as a trigger, and nothing that could ever fire it.
  desc.AddTransition("Rest", "Missing", {{"Act", AnimConditionKind::Trigger}});
  desc.AddTransition("Rest", "Rest", {{"Nope", AnimConditionKind::Trigger}});
  desc.AddTransition("Rest", "Rest", {{"Open", AnimConditionKind::Trigger}});
  desc.AddTransition("Rest", "Rest", {});
  desc.entryState = "Start";
  auto controller = AnimatorController::Create(std::move(desc), "box.json");
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "box.json, transition 'Rest' -> 'Missing': unknown state"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown parameter 'Nope'"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "parameter 'Open' is a bool but the condition tests it as a trigger"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "needs a condition or an exit time"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "entry state 'Start' does not exist"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "clip length must be > 0 seconds; using 0.8"));
  const auto& rest = controller->States()[0];
  // Only the faulty transitions are dropped; the state and its track survive, and the controller
  // is still created despite the unknown entry state.
  EXPECT_TRUE(rest.transitions.empty());
  EXPECT_FLOAT_EQ(rest.tracks[0].keys.front().time, 0.2f) << "keys are sorted";

  // Having no states is the one fault here that cannot be repaired, so the result is null.
  EXPECT_EQ(AnimatorController::Create({}, "empty.json"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "empty.json: animator controller has no states"));

  // A missing child is logged once when binding and the rest of the controller still plays.
  Scene scene;
  Scene::SetActive(&scene);
  auto& animator = scene.CreateGameObject("Box").AddComponent<Animator>();
  animator.SetController(controller);
  // Box has no child Lid. Two steps and a single message show that the search is not repeated on
  // every step.
  animator.Advance(0.1f);
  animator.Advance(0.1f);
  EXPECT_EQ(capture.Count("child 'Lid' of box.json not found"), 1);
  animator.SetTrigger("Unknown");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "SetTrigger(\"Unknown\") names no trigger of box.json"));
  scene.Clear();
  Scene::SetActive(nullptr);
}

} // namespace
} // namespace engine
