// Animator controllers read from data files: a good file becomes the controller it describes, each kind of
// bad file is refused with one line naming the file, and a template's Animator that names a controller
// plays it through the frame loop.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerReader.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/registration/EngineComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceFileSystem.h"
#include "engine/resources/ResourceStore.h"
#include "engine/resources/Template.h"

namespace engine {
namespace {

// A unit that idles, jumps on the trigger "Jump" (a one-shot half second up to y 2) and falls back to
// idle by exit time; "Sit" holds while the bool "Tired" is true.
constexpr const char* kUnitController = R"({
  // comments are allowed, as in templates
  "parameters": [ { "name": "Jump", "type": "Trigger" }, { "name": "Tired", "type": "Bool", "default": false } ],
  "entry": "Idle",
  "states": [
    { "name": "Idle", "length": 1, "tracks": [
        { "path": "Body", "property": "position", "keys": [ [0, 0, 0, 0], [1, 0, 0.5, 0] ] } ] },
    { "name": "Jump", "length": 0.5, "loop": false, "speed": 2, "tracks": [
        { "path": "Body", "property": "position", "keys": [ [0.5, 0, 2, 0], [0, 0, 0, 0] ] },
        { "path": "Body/Arm", "property": "rotation", "keys": [ [0, 0, 0, 180] ] } ] },
    { "name": "Sit", "length": 1, "tracks": [ { "path": "Body", "property": "scale", "keys": [ [0, 1, 0.5, 1] ] } ] }
  ],
  "transitions": [
    { "to": "Jump", "conditions": [ { "trigger": "Jump" } ] },
    { "from": "Jump", "to": "Idle", "exitTime": 1 },
    { "from": "Idle", "to": "Sit", "conditions": [ { "bool": "Tired" } ] },
    { "from": "Sit", "to": "Idle", "conditions": [ { "bool": "Tired", "is": false } ] }
  ]
})";

// Checks two stages. Read turns the text into a plain description that still refers to states by
// name and keeps the file's order; Create then resolves names to indices and copies transitions
// without a "from" into the states' own lists.
TEST(AnimatorControllerReaderTest, AGoodFileBecomesTheControllerItDescribes) {
  LogCapture capture;
  const auto desc = AnimatorControllerReader::Read(kUnitController, "Anim/Unit.json");
  ASSERT_TRUE(desc.has_value());
  // The text holds a // comment, so an empty log also shows that comments are accepted without a
  // warning.
  EXPECT_TRUE(capture.Lines().empty());
  ASSERT_EQ(desc->states.size(), 3u);
  const AnimStateDesc& jump = desc->states[1];
  EXPECT_EQ(jump.name, "Jump");
  EXPECT_FLOAT_EQ(jump.clip.length, 0.5f);
  EXPECT_FALSE(jump.clip.loop);
  EXPECT_TRUE(desc->states[0].clip.loop) << "loop defaults to true";
  EXPECT_FLOAT_EQ(jump.speed, 2);
  ASSERT_EQ(jump.clip.tracks.size(), 2u);
  EXPECT_EQ(jump.clip.tracks[1].path, "Body/Arm");
  EXPECT_EQ(jump.clip.tracks[1].property, AnimProperty::LocalRotation);
  // Read keeps keys in file order: Jump lists its 0.5 s key first, so keys[0] is the high point
  // (0, 2, 0). Ordering them by time is left to Create.
  EXPECT_EQ(jump.clip.tracks[0].keys[0].value, glm::vec3(0, 2, 0));

  const auto controller = AnimatorController::Create(*desc, "Anim/Unit.json");
  ASSERT_NE(controller, nullptr);
  // The streamed text is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().message;
  EXPECT_EQ(controller->States()[static_cast<size_t>(controller->EntryState())].name, "Idle");
  ASSERT_EQ(controller->Parameters().size(), 2u);
  EXPECT_EQ(controller->Parameters()[1].type, AnimParameterType::Bool);
  // Idle: the any-state jump first, then its own bool transition.
  const auto& idle = controller->States()[0];
  ASSERT_EQ(idle.transitions.size(), 2u);
  EXPECT_EQ(idle.transitions[0].to, controller->FindState("Jump"));
  EXPECT_EQ(idle.transitions[1].conditions[0].kind, AnimConditionKind::IsTrue);
  // Jump also holds the any-state transition, which leads back to itself, so it has two entries
  // and its own exit-time one comes second.
  const auto& fromJump = controller->States()[1].transitions;
  ASSERT_EQ(fromJump.size(), 2u);
  EXPECT_TRUE(fromJump[1].hasExitTime);
  // Sit's own transition again follows the any-state one; "is": false in the file has become the
  // IsFalse kind.
  EXPECT_EQ(controller->States()[2].transitions[1].conditions[0].kind, AnimConditionKind::IsFalse);
}

// Each text has one fault, and Read must return nothing and log exactly one error. An unknown key
// is the exception, checked at the end: it only earns a warning and the file is still read.
TEST(AnimatorControllerReaderTest, BadFilesAreRefusedWithOneLineNamingTheFile) {
  struct Case {
    const char* text;
    const char* expected; // part of the one error line
  };
  // A valid state, used only by the unknown-key check after the loop, so that nothing but the
  // extra key can be complained about.
  const std::string state = R"({ "name": "Idle", "length": 1 })";
  const Case cases[] = {
      {R"({ "states": [ )", "not valid JSON"},
      {R"({ "states": [] })", "at least one state"},
      {R"({ "parameters": [] })", "at least one state"},
      {R"([1, 2])", "expected an object"},
      {R"({ "states": [ { "name": "Idle" } ] })", "\"length\""},
      {R"({ "states": [ { "name": "Idle", "length": 0 } ] })", "\"length\": expected a number in"},
      {R"({ "states": [ { "name": "Idle", "length": 1, "speed": -1 } ] })", "\"speed\""},
      {R"({ "states": [ { "name": "Idle", "length": 1 }, { "name": "Idle", "length": 2 } ] })", "declared once"},
      {R"({ "states": [ { "name": "Idle", "length": 1, "tracks": [ { "path": "A", "property": "color",
           "keys": [[0, 1, 1, 1]] } ] } ] })",
       "\"color\""},
      {R"({ "states": [ { "name": "Idle", "length": 1, "tracks": [ { "path": "A", "property": "scale",
           "keys": [[0, 1, 1]] } ] } ] })",
       "[time, x, y, z]"},
      {R"({ "states": [ { "name": "Idle", "length": 1, "tracks": [ { "path": "A", "property": "scale",
           "keys": [[-1, 1, 1, 1]] } ] } ] })",
       "time"},
      {R"({ "states": [ { "name": "Idle", "length": 1, "tracks": [ { "path": "A", "property": "scale",
           "keys": [] } ] } ] })",
       "at least one key"},
      {R"({ "entry": "Run", "states": [ { "name": "Idle", "length": 1 } ] })", "found 'Run'"},
      {R"({ "states": [ { "name": "Idle", "length": 1 } ], "transitions": [ { "to": "Run", "exitTime": 1 } ] })",
       "a known state in \"to\", found 'Run'"},
      {R"({ "states": [ { "name": "Idle", "length": 1 } ],
           "transitions": [ { "from": "Walk", "to": "Idle", "exitTime": 1 } ] })",
       "found 'Walk'"},
      {R"({ "states": [ { "name": "Idle", "length": 1 } ],
           "transitions": [ { "to": "Idle", "conditions": [ { "trigger": "Go" } ] } ] })",
       "a declared trigger named 'Go'"},
      {R"({ "parameters": [ { "name": "Go", "type": "Trigger" } ], "states": [ { "name": "Idle", "length": 1 } ],
           "transitions": [ { "to": "Idle", "conditions": [ { "bool": "Go" } ] } ] })",
       "a declared bool named 'Go'"},
      {R"({ "states": [ { "name": "Idle", "length": 1 } ], "transitions": [ { "to": "Idle" } ] })",
       "a condition or an \"exitTime\""},
      {R"({ "parameters": [ { "name": "Go", "type": "Float" } ], "states": [ { "name": "Idle", "length": 1 } ] })",
       "\"Trigger\" or \"Bool\""},
      {R"({ "parameters": [ { "name": "Go", "type": "Trigger", "default": true } ],
           "states": [ { "name": "Idle", "length": 1 } ] })",
       "on a Bool only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new capture for each case, so the count of one covers this text alone.
    LogCapture capture;
    EXPECT_FALSE(AnimatorControllerReader::Read(c.text, "Anim/Bad.json").has_value());
    // Must be an ASSERT: front() below needs a line to exist.
    ASSERT_EQ(capture.Lines().size(), 1u);
    const LogCapture::Line& line = capture.Lines().front();
    EXPECT_EQ(line.level, LogLevel::Error);
    // rfind with position 0 can match only at the very start, so this tests for a prefix and not
    // just for the name somewhere in the line.
    EXPECT_EQ(line.message.rfind("Anim/Bad.json: ", 0), 0u) << line.message;
    EXPECT_NE(line.message.find(c.expected), std::string::npos) << line.message;
  }
  LogCapture capture;
  EXPECT_TRUE(AnimatorControllerReader::Read(R"({ "states": [ )" + state + R"( ], "blend": 1 })", "Anim/Odd.json"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Anim/Odd.json: the file: unknown key \"blend\" ignored"));
}

// A template's Animator names its controller by path; the game sets triggers and the frame loop plays them.
class AnimatorTemplateTest : public testing::Test {
protected:
  // m_scene is declared before m_loop, so it is already built when the loop receives it.
  AnimatorTemplateTest() : m_loop(m_scene) {
    // Templates name their component by the string "Animator", so the registry is filled before
    // Make loads one.
    RegisterEngineComponents(ComponentRegistry::Current());
    Scene::SetActive(&m_scene);
    auto files = std::make_unique<MemoryFileSystem>();
    files->Add("Anim/Unit.json", kUnitController);
    // Well-formed JSON whose transition leads to an undeclared state, so it fails on its content
    // and not on its syntax.
    files->Add("Anim/Broken.json", R"({ "states": [ { "name": "Idle", "length": 1 } ],
                                        "transitions": [ { "to": "Gone", "exitTime": 1 } ] })");
    // Three templates that differ only in the controller path. No Anim/Missing.json is added, so
    // "Missing" stands for a path with no file behind it. The path is written without its
    // extension: "Anim/Unit" finds Anim/Unit.json.
    for (const char* name : {"Unit", "Broken", "Missing"}) {
      files->Add(std::string("Prefab/") + name + ".json",
                 std::string(R"({ "components": [ { "type": "Animator", "controller": "Anim/)") + name +
                     R"(" } ], "children": [ { "name": "Body", "children": [ { "name": "Arm" } ] } ] })");
    }
    // The store takes ownership of the file system and files is null afterwards, so every Add has
    // to come before this line.
    m_store = std::make_unique<ResourceStore>(std::move(files));
    ResourceStore::SetActive(m_store.get());
    // Hooks the animators into m_loop; the tests below never call Advance themselves and rely on
    // RunFrame to step them.
    Animator::RegisterFrameSystems(m_loop);
  }
  // The objects go first, while the scene and the store are still the active ones. Both pointers
  // are then reset, because the members they point to are destroyed right after this body.
  ~AnimatorTemplateTest() override {
    m_scene.Clear();
    Scene::SetActive(nullptr);
    ResourceStore::SetActive(nullptr);
  }

  // Takes the bare name: "Unit" loads Prefab/Unit. The result is not checked here, so callers
  // assert on it before use.
  GameObject* Make(const char* name) {
    return Instantiate(m_store->LoadTemplate(std::string("Prefab/") + name), nullptr);
  }

  Scene m_scene;
  FrameLoop m_loop;
  std::unique_ptr<ResourceStore> m_store;
};

TEST_F(AnimatorTemplateTest, ATemplatesAnimatorPlaysATriggerOfItsController) {
  GameObject* unit = Make("Unit");
  ASSERT_NE(unit, nullptr);
  auto* animator = unit->GetComponent<Animator>();
  ASSERT_NE(animator->Controller(), nullptr) << "loaded when the component woke";
  Transform* body = unit->transform().Find("Body");
  m_loop.RunFrame(0.25f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  // Idle raises Body from y 0 to 0.5 over one second, so a quarter of a second gives 0.125.
  EXPECT_NEAR(body->LocalPosition().y, 0.125f, 1e-5f);

  animator->SetTrigger("Jump");
  m_loop.RunFrame(0.125f); // the jump runs at state speed 2: half of its half second
  EXPECT_EQ(animator->CurrentStateName(), "Jump");
  // 0.125 s at speed 2 is 0.25 s of the clip, halfway between y 0 at 0 s and y 2 at 0.5 s. The
  // file lists these keys in reverse, so the value also depends on Create having sorted them.
  EXPECT_NEAR(body->LocalPosition().y, 1.0f, 1e-5f);
  // Compared without its sign, since 180 and -180 degrees are the same rotation.
  EXPECT_NEAR(std::abs(unit->transform().Find("Body/Arm")->LocalEulerAngles().z), 180.0f, 1e-3f);
  // This frame brings the clip to its end at 0.5 s; the exit-time transition is taken by the frame
  // after it.
  m_loop.RunFrame(0.125f);
  m_loop.RunFrame(0.25f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle") << "back by exit time";

  GameObject* second = Make("Unit");
  // Compares pointers: both units share one controller object and do not each parse the file.
  EXPECT_EQ(second->GetComponent<Animator>()->Controller(), animator->Controller()) << "one controller per run";
}

// Two units per bad path show that a failed load is remembered: neither the second unit nor the
// frame step reports it again.
TEST_F(AnimatorTemplateTest, AControllerThatCannotBeUsedLeavesTheAnimatorWithoutOneAndIsReportedOnce) {
  for (const char* name : {"Broken", "Missing"}) {
    SCOPED_TRACE(name);
    // Created before Make, because the controller is loaded, and the error logged, while the
    // template's component wakes.
    LogCapture capture;
    GameObject* first = Make(name);
    GameObject* second = Make(name);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    m_loop.RunFrame(1.0f / 60);
    EXPECT_EQ(first->GetComponent<Animator>()->Controller(), nullptr);
    EXPECT_EQ(second->GetComponent<Animator>()->Controller(), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].message.find(std::string("Anim/") + name), std::string::npos)
        << capture.Lines()[0].message;
  }
}

// A path given in code after the animator woke is loaded on its first step.
TEST_F(AnimatorTemplateTest, APathSetAfterWakingIsLoadedOnTheFirstStep) {
  GameObject& unit = m_scene.CreateGameObject("Late");
  m_scene.CreateGameObject("Body", &unit.transform());
  // The component wakes here with an empty path, so there is nothing to load yet and the
  // controller stays null.
  auto& animator = unit.AddComponent<Animator>();
  EXPECT_EQ(animator.Controller(), nullptr);
  animator.controllerPath = "Anim/Unit";
  // The single frame both loads the controller and enters its entry state.
  m_loop.RunFrame(1.0f / 60);
  ASSERT_NE(animator.Controller(), nullptr);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

} // namespace
} // namespace engine
