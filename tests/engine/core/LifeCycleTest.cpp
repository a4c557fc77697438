// The component life cycle as the game sees it: one probe component records every hook it receives,
// and each case compares the whole record in one assertion.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Builds small scenes, runs them through the frame loop and checks which life cycle hooks
// components receive and in what order. Probes append "tag.hook" strings to this shared vector,
// which the fixture empties before each test, so one comparison covers order, omissions and extra
// calls alike. Table cases work on the fixture's scene and loop, often clear the vector to drop
// their set-up calls, and leave the comparison to the parameterised test. The tests after the
// table cover weak references, lookup, scene loading, a throwing update and immediate destruction,
// which need more than the record.
std::vector<std::string> g_calls;

class Probe : public Component {
public:
  explicit Probe(std::string tag) : m_tag(std::move(tag)) {}
  std::function<void()> onUpdate;
  std::function<void()> onAwake;

protected:
  void Awake() override {
    Record("Awake");
    // The handler runs inside the hook, after the entry is recorded, so whatever it triggers lands
    // between this probe's Awake and its OnEnable.
    if (onAwake) {
      onAwake();
    }
  }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override {
    Record("Update");
    if (onUpdate) {
      // Assigning to a std::function destroys the callable it held. A handler that clears onUpdate
      // while running in place would lose its own captures; the local copy keeps them alive until
      // the call returns.
      auto call = onUpdate; // a handler may replace itself
      call();
    }
  }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  void OnApplicationFocus(bool focused) override { Record(focused ? "Focus+" : "Focus-"); }
  void OnApplicationQuit() override { Record("Quit"); }

private:
  void Record(const char* hook) { g_calls.push_back(m_tag + "." + hook); }
  std::string m_tag;
};

// A component with no Update of its own (a part, a model, a collider).
class Plain final : public Component {};

class LifeCycleTest : public testing::Test {
protected:
  LifeCycleTest() : m_loop(m_scene) {
    Scene::SetActive(&m_scene);
    g_calls.clear();
  }
  // The body runs before the members are destroyed, so the active pointer is reset while the scene
  // still exists.
  ~LifeCycleTest() override { Scene::SetActive(nullptr); }

  void Frame() { m_loop.RunFrame(1.0f / 60.0f); }

  // Must stay above m_loop, which is constructed from it: members are built in declaration order
  // and destroyed in reverse, so the loop goes before its scene.
  Scene m_scene;
  FrameLoop m_loop;
};

using Calls = std::vector<std::string>;

struct LifeCycleCase {
  // Becomes the suffix of the gtest name, so it must be unique in the table and made of letters
  // and digits.
  const char* name;
  std::function<void(Scene&, FrameLoop&)> run;
  Calls expected;
};

// Each case builds its own small world, runs it and lists the hooks it expects, in order.
const LifeCycleCase kCases[] = {
    {"AddOnActiveObjectThenTwoFrames",
     [](Scene& scene, FrameLoop& loop) {
       scene.CreateGameObject("a").AddComponent<Probe>("a");
       loop.RunFrame(0.016f);
       loop.RunFrame(0.016f);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}},
    {"InactiveObjectAwakesAtFirstActivation",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& go = scene.CreateGameObject("a");
       go.SetActive(false);
       go.AddComponent<Probe>("a");
       loop.RunFrame(0.016f);
       // The marker goes into the same record, so the expected list also proves that no hook ran
       // before activation, not even in the frame above.
       g_calls.push_back("activate");
       go.SetActive(true);
       loop.RunFrame(0.016f);
     },
     {"activate", "a.Awake", "a.OnEnable", "a.Start", "a.Update"}},
    {"DisabledComponentAwakesButDoesNotEnableOrUpdate",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& go = scene.CreateGameObject("a");
       go.SetActive(false);
       // Disabled while the object is still inactive, so the first activation finds the component
       // already disabled: it awakes but gets no OnEnable, Start or Update.
       go.AddComponent<Probe>("a").SetEnabled(false);
       go.SetActive(true);
       loop.RunFrame(0.016f);
     },
     {"a.Awake"}},
    {"DeactivatingParentDisablesChildrenTopDown",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& parent = scene.CreateGameObject("p");
       parent.AddComponent<Probe>("p");
       scene.CreateGameObject("c", &parent.transform()).AddComponent<Probe>("c");
       loop.RunFrame(0.016f);
       g_calls.clear();
       parent.SetActive(false);
       // Adds nothing to the record, since neither probe updates under an inactive parent. No
       // frame follows the reactivation, so the list ends with the OnEnable calls.
       loop.RunFrame(0.016f);
       parent.SetActive(true);
     },
     {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
    {"DestroyDuringUpdateIsDeferredToEndOfFrame",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& a = scene.CreateGameObject("a");
       GameObject& b = scene.CreateGameObject("b");
       auto& probeA = a.AddComponent<Probe>("a");
       b.AddComponent<Probe>("b");
       loop.RunFrame(0.016f);
       g_calls.clear();
       // Captures locals of this case by reference, which holds because both frames run before the
       // case returns.
       probeA.onUpdate = [&] {
         probeA.onUpdate = nullptr; // b is gone after this frame
         Object::Destroy(&b);
       };
       loop.RunFrame(0.016f); // b still updates this frame, then goes
       loop.RunFrame(0.016f);
     },
     {"a.Update", "b.Update", "b.OnDisable", "b.OnDestroy", "a.Update"}},
    {"ComponentAddedDuringUpdateStartsNextFrame",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& a = scene.CreateGameObject("a");
       auto& probe = a.AddComponent<Probe>("a");
       loop.RunFrame(0.016f);
       g_calls.clear();
       probe.onUpdate = [&] {
         // Without this the second frame would add another n.
         probe.onUpdate = nullptr;
         a.AddComponent<Probe>("n");
       };
       // n arrives in the middle of this frame's updates and gets no Update in it; in the next
       // frame it updates after a.
       loop.RunFrame(0.016f);
       loop.RunFrame(0.016f);
     },
     {"a.Update", "n.Awake", "n.OnEnable", "n.Start", "a.Update", "n.Update"}},
    {"DestroyingParentTakesChildrenAndSkipsUnawoken",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& parent = scene.CreateGameObject("p");
       parent.AddComponent<Probe>("p");
       GameObject& sleeping = scene.CreateGameObject("s", &parent.transform());
       // Made inactive before its probe is added, so s never awakes and the destruction records
       // neither OnDisable nor OnDestroy for it.
       sleeping.SetActive(false);
       sleeping.AddComponent<Probe>("s");
       scene.CreateGameObject("c", &parent.transform()).AddComponent<Probe>("c");
       loop.RunFrame(0.016f);
       g_calls.clear();
       // The expected order goes by stage, not by object: p and c are both disabled before either
       // gets OnDestroy, and the parent comes first in each stage.
       Object::Destroy(&parent);
       loop.RunFrame(0.016f);
     },
     {"p.Update", "c.Update", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}},
    {"DestroyingOneComponentLeavesItsObjectAndSiblings",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& go = scene.CreateGameObject("o");
       auto& doomed = go.AddComponent<Probe>("a");
       go.AddComponent<Probe>("b");
       loop.RunFrame(0.016f);
       g_calls.clear();
       Object::Destroy(&doomed);
       loop.RunFrame(0.016f); // a still updates this frame, then goes
       loop.RunFrame(0.016f);
     },
     {"a.Update", "b.Update", "a.OnDisable", "a.OnDestroy", "b.Update"}},
    {"ReparentUnderInactiveObjectDisables",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& hidden = scene.CreateGameObject("h");
       hidden.SetActive(false);
       GameObject& a = scene.CreateGameObject("a");
       a.AddComponent<Probe>("a");
       loop.RunFrame(0.016f);
       g_calls.clear();
       // a is never deactivated itself; moving it under an inactive parent is enough to disable
       // its probe and to keep it out of the next frame.
       a.transform().SetParent(&hidden.transform());
       loop.RunFrame(0.016f);
     },
     {"a.OnDisable"}},
    {"AppEventsReachActiveComponentsOnly",
     [](Scene& scene, FrameLoop&) {
       scene.CreateGameObject("a").AddComponent<Probe>("a");
       GameObject& off = scene.CreateGameObject("off");
       off.AddComponent<Probe>("off");
       off.SetActive(false);
       // Also drops off.OnDisable from the set-up, so the record holds the three events alone.
       g_calls.clear();
       scene.SendApplicationFocus(false);
       scene.SendApplicationFocus(true);
       scene.SendApplicationQuit();
     },
     {"a.Focus-", "a.Focus+", "a.Quit"}},
    {"ComponentsWithoutAnUpdateOfTheirOwnLeaveTheOthersInOrder",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& go = scene.CreateGameObject("o");
       // Plain components stand before a and again between the two probes, so dropping them from
       // the updates has to close gaps in both places without changing the order of a and b.
       go.AddComponent<Plain>();
       auto& a = go.AddComponent<Probe>("a");
       auto& plain = go.AddComponent<Plain>();
       go.AddComponent<Probe>("b");
       loop.RunFrame(0.016f); // the plain ones are found out here and no longer called
       g_calls.clear();
       Object::Destroy(&plain);
       Object::Destroy(&a);
       loop.RunFrame(0.016f);
       // Added after the removals, to show that a newcomer still updates behind b.
       scene.CreateGameObject("late").AddComponent<Probe>("c");
       loop.RunFrame(0.016f);
     },
     {"a.Update", "b.Update", "a.OnDisable", "a.OnDestroy", "c.Awake", "c.OnEnable", "c.Start", "b.Update",
      "c.Update"}},
    {"ATypeFoundWithoutAnUpdateLeavesTheOthersOnInactiveObjects",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& off = scene.CreateGameObject("off");
       off.SetActive(false);
       off.AddComponent<Plain>();
       off.AddComponent<Probe>("d");
       scene.CreateGameObject("o").AddComponent<Plain>();
       loop.RunFrame(0.016f); // the active plain one teaches that its type has no Update, for the sleeping one too
       g_calls.clear();
       off.SetActive(true);
       // Another Plain arrives once its type is known to have no Update; d beside it must still
       // start and update as usual.
       off.AddComponent<Plain>();
       loop.RunFrame(0.016f);
     },
     {"d.Awake", "d.OnEnable", "d.Start", "d.Update"}},
    {"AwakeMayAddComponents",
     [](Scene& scene, FrameLoop& loop) {
       GameObject& go = scene.CreateGameObject("a");
       // Inactive at first so that onAwake can be set before Awake runs.
       go.SetActive(false);
       auto& probe = go.AddComponent<Probe>("a");
       // Grows the object's components while it is being activated. The new one gets Awake and
       // OnEnable within a's Awake, hence before a.OnEnable, while Start and Update run with a
       // first.
       probe.onAwake = [&] { go.AddComponent<Probe>("added"); };
       go.SetActive(true);
       loop.RunFrame(0.016f);
     },
     {"a.Awake", "added.Awake", "added.OnEnable", "a.OnEnable", "a.Start", "added.Start", "a.Update", "added.Update"}},
};

// gtest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const LifeCycleCase& c, std::ostream* os) { *os << c.name; }

class LifeCycleOrder : public LifeCycleTest, public testing::WithParamInterface<LifeCycleCase> {};

TEST_P(LifeCycleOrder, HooksRunInOrder) {
  GetParam().run(m_scene, m_loop);
  EXPECT_EQ(g_calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LifeCycleOrder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LifeCycleCase>& info) { return info.param.name; });

TEST_F(LifeCycleTest, WeakRefReadsEmptyOnceDestroyed) {
  GameObject& go = m_scene.CreateGameObject("a");
  auto& probe = go.AddComponent<Probe>("a");
  WeakRef<GameObject> object(&go);
  WeakRef<Probe> component(&probe);
  Object::Destroy(&go);
  EXPECT_TRUE(object) << "destroy is deferred to the end of the frame";
  Frame();
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
}

TEST_F(LifeCycleTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
  GameObject& hidden = m_scene.CreateGameObject("hidden");
  hidden.AddComponent<Probe>("h");
  hidden.SetActive(false);
  EXPECT_EQ(m_scene.FindObjectOfType<Probe>(), nullptr);
  EXPECT_NE(m_scene.FindObjectOfType<Probe>(true), nullptr);
  auto& visible = m_scene.CreateGameObject("visible").AddComponent<Probe>("v");
  // The hidden probe was created first, so this also shows that the search goes on past an
  // inactive match.
  EXPECT_EQ(m_scene.FindObjectOfType<Probe>(), &visible);
}

TEST_F(LifeCycleTest, SceneLoadKeepsOnlySurvivors) {
  GameObject& keep = m_scene.CreateGameObject("keep");
  m_scene.DontDestroyOnLoad(keep);
  m_scene.CreateGameObject("drop");
  std::vector<std::string> built;
  Scene::SetSceneLoader([&](Scene& target, std::string_view name) {
    built.emplace_back(name);
    target.CreateGameObject("loaded");
    return true;
  });
  m_scene.LoadScene("Next");
  EXPECT_NE(m_scene.FindRoot("drop"), nullptr) << "the load waits for the end of the frame";
  Frame();
  // The loader is set on the class and not on this scene, and it refers to the local vector, so it
  // has to be removed before the test returns.
  Scene::SetSceneLoader(nullptr);
  EXPECT_EQ(built, std::vector<std::string>{"Next"});
  EXPECT_NE(m_scene.FindRoot("keep"), nullptr);
  EXPECT_EQ(m_scene.FindRoot("drop"), nullptr);
  EXPECT_NE(m_scene.FindRoot("loaded"), nullptr);
  EXPECT_EQ(m_scene.LoadedSceneName(), "Next");
}

TEST_F(LifeCycleTest, FailingUpdateIsLoggedAndFrameGoesOn) {
  LogCapture log;
  auto& bad = m_scene.CreateGameObject("bad").AddComponent<Probe>("bad");
  m_scene.CreateGameObject("good").AddComponent<Probe>("good");
  bad.onUpdate = [] { throw std::runtime_error("boom"); };
  Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Update of Probe on 'bad' failed: boom"));
  // good was created after bad, so its entry at the end shows that the exception cut short bad's
  // Update and not the rest of the frame.
  EXPECT_EQ(g_calls.back(), "good.Update");
}

TEST_F(LifeCycleTest, DestroyImmediateDuringWalkIsRefusedAndDeferred) {
  LogCapture log;
  GameObject& victim = m_scene.CreateGameObject("victim");
  WeakRef<GameObject> ref(&victim);
  auto& probe = m_scene.CreateGameObject("a").AddComponent<Probe>("a");
  // Runs while the loop is still going through the updates, so the object must not be freed on the
  // spot. The handler doesn't clear itself because one frame is all that runs; in a second one
  // victim would be a dangling reference.
  probe.onUpdate = [&] { m_scene.DestroyImmediate(&victim); };
  Frame();
  EXPECT_TRUE(log.Contains("use Object::Destroy"));
  EXPECT_FALSE(ref) << "still destroyed, at the end of the frame";
}

} // namespace
} // namespace engine
