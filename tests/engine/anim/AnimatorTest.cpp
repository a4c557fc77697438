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
  desc.AddTransition("", "Victory", {{"Victory", AnimConditionKind::Trigger}});
  desc.AddTransition("", "Idle", {{"Idle", AnimConditionKind::Trigger}});
  desc.AddTransition("Idle", "Push", {{"Push", AnimConditionKind::Trigger}});
  desc.AddTransition("Victory", "Idle", {}, true, 1.0f);
  desc.AddTransition("Idle", "Carry", {{"IsCarry", AnimConditionKind::IsTrue}});
  desc.AddTransition("Carry", "Idle", {{"IsCarry", AnimConditionKind::IsFalse}});
  return AnimatorController::Create(std::move(desc), "UnitController");
}

class AnimatorTest : public testing::Test {
protected:
  AnimatorTest() {
    Scene::SetActive(&scene);
    GameObject& unit = scene.CreateGameObject("Unit");
    body = &scene.CreateGameObject("Body", &unit.transform()).transform();
    arm = &scene.CreateGameObject("Arm", body).transform();
    body->SetLocalPosition({0, 0.5f, 0}); // the rest pose
    animator = &unit.AddComponent<Animator>();
    animator->SetController(UnitController());
  }
  ~AnimatorTest() override {
    scene.Clear();
    Scene::SetActive(nullptr);
  }

  Scene scene;
  Transform* body = nullptr;
  Transform* arm = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
  animator->Advance(0.25f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  animator->SetTrigger("Push");
  animator->Advance(0.25f);
  EXPECT_EQ(animator->CurrentStateName(), "Push");
  EXPECT_FALSE(animator->IsTriggerSet("Push"));
  animator->Play("Idle");
  animator->Advance(0.25f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle") << "a consumed trigger does not fire twice";
}

TEST_F(AnimatorTest, UnusedTriggerWaitsUntilAStateCanUseIt) {
  animator->SetTrigger("Victory");
  animator->Advance(0.25f);
  ASSERT_EQ(animator->CurrentStateName(), "Victory");
  animator->SetTrigger("Push"); // Victory has no Push transition: the trigger stays set
  animator->Advance(0.25f);
  EXPECT_EQ(animator->CurrentStateName(), "Victory");
  EXPECT_FLOAT_EQ(body->LocalPosition().y, 2.0f) << "one shot at its end holds the last pose";
  animator->Advance(0.25f); // exit time reached: back to Idle
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_TRUE(animator->IsTriggerSet("Push"));
  animator->Advance(0.25f);
  EXPECT_EQ(animator->CurrentStateName(), "Push");
  animator->SetTrigger("Idle");
  animator->ResetTrigger("Idle");
  animator->Advance(0.25f);
  EXPECT_EQ(animator->CurrentStateName(), "Push") << "ResetTrigger withdraws a trigger";
}

TEST_F(AnimatorTest, BoolConditionHoldsTheStateWhileTrue) {
  animator->SetBool("IsCarry", true);
  animator->Advance(0.1f);
  EXPECT_EQ(animator->CurrentStateName(), "Carry");
  EXPECT_EQ(arm->LocalScale(), glm::vec3(1, 2, 1)) << "a track found by child path";
  for (int i = 0; i < 5; ++i) {
    animator->Advance(0.5f);
  }
  EXPECT_EQ(animator->CurrentStateName(), "Carry");
  animator->SetBool("IsCarry", false);
  animator->Advance(0.1f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_FALSE(animator->GetBool("IsCarry"));
}

TEST_F(AnimatorTest, SpeedScalesTheClockAndLoopsWrap) {
  struct Case {
    float speed;
    float dt;
    int steps;
    float expectedY;
  };
  const Case cases[] = {{1, 0.25f, 1, 0.25f}, {2, 0.25f, 1, 0.5f}, {0, 0.25f, 4, 0.0f}, {1, 0.5f, 3, 0.5f}};
  for (const Case& c : cases) {
    animator->Rebind();
    animator->SetSpeed(c.speed);
    for (int i = 0; i < c.steps; ++i) {
      animator->Advance(c.dt);
    }
    EXPECT_NEAR(body->LocalPosition().y, c.expectedY, 1e-5f) << "speed " << c.speed << ", " << c.steps << " steps";
  }
}

TEST_F(AnimatorTest, PlayJumpsAndRebindRestoresRestPoseEntryStateAndDefaults) {
  animator->Advance(0.5f); // Idle writes the body at y 0.5
  animator->SetBool("IsCarry", true);
  animator->Play("Victory", 0.5f);
  EXPECT_EQ(animator->CurrentStateName(), "Victory");
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
  animator->Advance(0.0f);
  EXPECT_FLOAT_EQ(body->LocalPosition().y, 1.0f);

  LogCapture capture;
  animator->Play("Dance");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Play(\"Dance\") names no state of UnitController"));
  EXPECT_EQ(animator->CurrentStateName(), "Victory");

  body->SetLocalEulerAngles({0, 45, 0});
  animator->Rebind();
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_EQ(body->LocalPosition(), glm::vec3(0, 0.5f, 0));
  EXPECT_NEAR(glm::abs(glm::dot(body->LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  EXPECT_FALSE(animator->GetBool("IsCarry"));
}

TEST_F(AnimatorTest, AdvanceAllStepsOnlyEnabledAnimatorsInTheAnimationPhase) {
  Time::Reset();
  FrameLoop loop(scene);
  loop.AddSystem(FramePhase::Animation, &Animator::AdvanceAll);
  loop.RunFrame(0.25f);
  EXPECT_FLOAT_EQ(body->LocalPosition().y, 0.25f);
  animator->SetEnabled(false);
  loop.RunFrame(0.25f);
  EXPECT_FLOAT_EQ(body->LocalPosition().y, 0.25f);
  animator->SetEnabled(true);
  Time::SetTimeScale(2);
  loop.RunFrame(0.125f);
  EXPECT_FLOAT_EQ(body->LocalPosition().y, 0.5f) << "animators run on scaled time";
  Time::Reset();
}

TEST(AnimatorControllerTest, BadDataIsReportedAndDropped) {
  LogCapture capture;
  AnimatorControllerDesc desc;
  desc.AddTrigger("Act").AddBool("Open");
  desc.AddState("Rest", {0, true, {Track("Lid", AnimProperty::LocalPosition, {{0.8f, {0, 1, 0}}, {0.2f, {0, 0, 0}}})}});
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
  EXPECT_TRUE(rest.transitions.empty());
  EXPECT_FLOAT_EQ(rest.tracks[0].keys.front().time, 0.2f) << "keys are sorted";

  EXPECT_EQ(AnimatorController::Create({}, "empty.json"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "empty.json: animator controller has no states"));

  // A missing child is logged once when binding and the rest of the controller still plays.
  Scene scene;
  Scene::SetActive(&scene);
  auto& animator = scene.CreateGameObject("Box").AddComponent<Animator>();
  animator.SetController(controller);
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
