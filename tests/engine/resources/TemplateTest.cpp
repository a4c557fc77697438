// Templates read from the data folder and copied into a scene: includes with overrides, every field
// kind, references, the moment Awake runs, placement, and scenes built by name.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Probe.h"
#include "engine/resources/ResourceStore.h"

namespace engine::test {
namespace {

class TemplateTest : public testing::Test {
protected:
  TemplateTest() : m_store(TestData(), m_registry) {
    RegisterTestComponents(m_registry);
    Scene::SetActive(&m_scene);
  }
  ~TemplateTest() override { Scene::SetActive(nullptr); }

  GameObject* Make(std::string_view path, Transform* parent = nullptr, Placement placement = Placement::KeepTemplate) {
    return Instantiate(m_store.LoadTemplate(path), parent, placement);
  }
  static GameObject& At(GameObject& root, std::string_view path) {
    Transform* found = root.transform().Find(path);
    EXPECT_NE(found, nullptr) << "no " << path;
    return found != nullptr ? found->gameObject() : root;
  }
  static Probe& ProbeAt(GameObject& root, std::string_view path) {
    Probe* probe = path.empty() ? root.GetComponent<Probe>() : At(root, path).GetComponent<Probe>();
    EXPECT_NE(probe, nullptr) << "no probe on " << path;
    static Probe none;
    return probe != nullptr ? *probe : none;
  }

  ComponentRegistry m_registry;
  ResourceStore m_store;
  Scene m_scene;
  LogCapture m_log;
};

std::vector<std::string> ChildNames(const GameObject& object) {
  std::vector<std::string> names;
  for (const Transform* child : object.transform().Children()) {
    names.push_back(child->gameObject().Name());
  }
  return names;
}

TEST_F(TemplateTest, IncludesAndOverridesReachTwoLevelsDeep) {
  GameObject* pole = Make("Prefab/Pole");
  ASSERT_NE(pole, nullptr);
  EXPECT_TRUE(m_log.Lines().empty()) << m_log.Lines().front().message;
  EXPECT_EQ(pole->Name(), "Pole(Clone)");
  EXPECT_EQ(pole->Layer(), 5);
  ASSERT_EQ(ChildNames(*pole), (std::vector<std::string>{"Slot1", "Slot2"}));

  // Slot1 is the included template as it is, with Slot's own override of its label.
  GameObject& slot1 = At(*pole, "Slot1");
  EXPECT_EQ(slot1.transform().LocalPosition(), glm::vec3(0, 0.5f, 0));
  EXPECT_EQ(ChildNames(slot1), (std::vector<std::string>{"Base", "Marker"}));
  EXPECT_TRUE(At(slot1, "Base").ActiveSelf());
  EXPECT_EQ(At(slot1, "Base").transform().LocalScale(), glm::vec3(2));
  EXPECT_EQ(At(slot1, "Marker/Label").Tag(), "Marker");
  EXPECT_EQ(ProbeAt(slot1, "Marker/Label").text, "Slot");
  EXPECT_EQ(ProbeAt(slot1, "Marker/Label").count, 1);
  EXPECT_EQ(At(slot1, "Marker/Label/Glyph").transform().LocalScale(), glm::vec3(1));

  // Slot2: the include node's own transform key, renamed and hidden base, the label changed through two
  // includes, and an extra child after the included ones.
  GameObject& slot2 = At(*pole, "Slot2");
  EXPECT_EQ(slot2.transform().LocalPosition(), glm::vec3(3, 0, 0));
  EXPECT_EQ(ChildNames(slot2), (std::vector<std::string>{"Plinth", "Marker", "Extra"}));
  EXPECT_FALSE(At(slot2, "Plinth").ActiveSelf());
  EXPECT_EQ(At(slot2, "Marker/Label").Tag(), "Untagged");
  EXPECT_EQ(ProbeAt(slot2, "Marker/Label").text, "Lv 2");
  EXPECT_EQ(ProbeAt(slot2, "Marker/Label").count, 2);
  EXPECT_EQ(At(slot2, "Marker/Label/Glyph").transform().LocalScale(), glm::vec3(1, 2, 3));

  // The shared parts were read once: the cache hands out the very templates the includes used.
  EXPECT_EQ(m_store.LoadTemplate("Prefab/Parts/Slot"), m_store.LoadTemplate("Prefab/Parts/Slot"));
  EXPECT_EQ(ProbeAt(*Make("Prefab/Parts/Slot"), "Marker/Label").text, "Slot");
}

TEST_F(TemplateTest, ReferencesBindInsideEachCopy) {
  GameObject* pole = Make("Prefab/Pole");
  ASSERT_NE(pole, nullptr);
  GameObject& slot1 = At(*pole, "Slot1");
  GameObject& slot2 = At(*pole, "Slot2");

  // Written in Slot.json, bound per copy; "Base" still finds the object Pole renamed to "Plinth".
  EXPECT_EQ(ProbeAt(slot1, "").target.Get(), &At(slot1, "Base"));
  EXPECT_EQ(ProbeAt(slot2, "").target.Get(), &At(slot2, "Plinth"));
  EXPECT_EQ(ProbeAt(slot2, "").peer.Get(), &ProbeAt(slot2, "Marker/Label"));
  // Set by an override in Pole.json: from the label, across the slot to the renamed base.
  EXPECT_EQ(ProbeAt(slot2, "Marker/Label").target.Get(), &At(slot2, "Plinth"));
  EXPECT_FALSE(ProbeAt(slot1, "Marker/Label").target);
  // ".." from Label.json, two includes down.
  EXPECT_EQ(ProbeAt(slot2, "Marker/Label/Glyph").owner.Get(), &At(slot2, "Marker/Label"));

  // Lists, null entries, component references by type, and a path through a renamed object.
  Probe& root = ProbeAt(*pole, "");
  ASSERT_EQ(root.objects.size(), 3u);
  EXPECT_EQ(root.objects[0].Get(), &slot1);
  EXPECT_EQ(root.objects[1].Get(), &At(slot2, "Marker/Label"));
  EXPECT_FALSE(root.objects[2]);
  ASSERT_EQ(root.probes.size(), 2u);
  EXPECT_EQ(root.probes[0].Get(), &ProbeAt(slot1, ""));
  EXPECT_EQ(root.probes[1].Get(), &ProbeAt(slot2, ""));
  EXPECT_EQ(root.marker.Get(), At(slot2, "Plinth").GetComponent<Marker>());
}

TEST_F(TemplateTest, EveryFieldKindIsSetFromData) {
  GameObject* object = Make("Prefab/AllKinds");
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(m_log.Lines().empty()) << m_log.Lines().front().message;
  EXPECT_EQ(object->Name(), "AllKinds(Clone)"); // an unnamed root takes the file's name
  Probe& p = ProbeAt(*object, "");
  EXPECT_FALSE(p.Enabled());
  EXPECT_EQ(p.count, -5);
  EXPECT_EQ(p.speed, 20.0f);
  EXPECT_EQ(p.big, 12345678.901);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.text, "héllo");
  EXPECT_EQ(p.mood, Mood::Asleep);
  EXPECT_EQ(p.offset, glm::vec2(1, -2));
  EXPECT_EQ(p.point, glm::vec3(1.5f, 2.5f, -3.5f));
  EXPECT_EQ(p.quad, glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(p.tint, Color(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(p.counts, (std::vector<int>{0, 9, 4}));
  EXPECT_EQ(p.speeds, (std::vector<float>{0.5f, -1}));
  EXPECT_EQ(p.flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(p.names, (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(p.moods, (std::vector<Mood>{Mood::Busy, Mood::Calm}));
  EXPECT_EQ(p.points, (std::vector<glm::vec3>{{1, 2, 3}}));
  EXPECT_EQ(p.tints, (std::vector<Color>{{0.5f, 0.25f, 1, 1}, {0, 0, 0, 128 / 255.0f}, {0, 0, 0, 0}}));
  EXPECT_EQ(p.target.Get(), object);
  EXPECT_FALSE(p.owner);
  EXPECT_TRUE(p.objects.empty());
  // Fields the file leaves out keep the class's defaults.
  EXPECT_FALSE(p.peer);
  EXPECT_TRUE(p.probes.empty());
}

TEST_F(TemplateTest, AwakeRunsOnceEveryFieldAndReferenceIsInPlace) {
  GameObject* object = Make("Prefab/Placed");
  ASSERT_NE(object, nullptr);
  Probe& root = ProbeAt(*object, "");
  Probe& child = ProbeAt(*object, "Child");
  EXPECT_EQ(root.awakeCalls, 1);
  EXPECT_EQ(child.awakeCalls, 1);
  EXPECT_EQ(root.countInAwake, 7);
  EXPECT_EQ(root.nameInAwake, "Placed(Clone)");
  // The root awakes first, yet its peer below already holds its data; the child's reference is bound.
  EXPECT_EQ(root.peerCountInAwake, 8);
  EXPECT_TRUE(child.targetInAwake);

  // Under an inactive parent nothing awakes until the parent is activated.
  GameObject& hidden = m_scene.CreateGameObject("Hidden");
  hidden.SetActive(false);
  GameObject* later = Make("Prefab/Placed", &hidden.transform());
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(ProbeAt(*later, "").awakeCalls, 0);
  hidden.SetActive(true);
  EXPECT_EQ(ProbeAt(*later, "").awakeCalls, 1);
  EXPECT_EQ(ProbeAt(*later, "").countInAwake, 7);
}

TEST_F(TemplateTest, PlacementIsKeptOrReset) {
  GameObject& parent = m_scene.CreateGameObject("Parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  const glm::quat quarterTurn = Transform::EulerToQuat({0, 90, 0});
  struct Case {
    Placement placement;
    glm::vec3 position;
    glm::quat rotation;
  };
  for (const Case& c : {Case{Placement::KeepTemplate, {1, 2, 3}, quarterTurn},
                        Case{Placement::Reset, {0, 0, 0}, glm::quat(1, 0, 0, 0)}}) {
    SCOPED_TRACE(c.placement == Placement::Reset ? "reset" : "keep");
    GameObject* object = Make("Prefab/Placed", &parent.transform(), c.placement);
    ASSERT_NE(object, nullptr);
    const Transform& t = object->transform();
    EXPECT_EQ(t.Parent(), &parent.transform());
    EXPECT_EQ(t.LocalPosition(), c.position);
    EXPECT_NEAR(glm::dot(t.LocalRotation(), c.rotation), 1.0f, 1e-6f);
    EXPECT_EQ(t.LocalScale(), glm::vec3(2)); // scale is the template's either way
    EXPECT_EQ(t.Position(), glm::vec3(10, 0, 0) + c.position);
  }
}

TEST_F(TemplateTest, ComponentReferenceToObjectWithoutThatComponentStaysEmpty) {
  MemoryFileSystem* files = nullptr;
  auto owned = std::make_unique<MemoryFileSystem>();
  files = owned.get();
  files->Add("Prefab/Odd.json", R"({ "components": [ { "type": "Probe", "peer": "Plain", "target": "Plain" } ],
                                    "children": [ { "name": "Plain" } ] })");
  ResourceStore memory(std::move(owned), m_registry);
  GameObject* object = Instantiate(memory.LoadTemplate("Prefab/Odd"), nullptr);
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(ProbeAt(*object, "").peer);
  EXPECT_TRUE(ProbeAt(*object, "").target); // the plain object reference in the same component binds
  EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Prefab/Odd.json: object 'Odd', component Probe, field 'peer': the "
                                              "object 'Odd/Plain' has no Probe; the reference stays empty"));
}

TEST_F(TemplateTest, ScenesAreBuiltByName) {
  m_store.InstallSceneLoader();
  ASSERT_TRUE(m_scene.LoadSceneNow("Level"));
  EXPECT_EQ(m_scene.LoadedSceneName(), "Level");
  ASSERT_EQ(m_scene.Roots().size(), 2u);
  GameObject& main = *m_scene.FindRoot("Main");
  EXPECT_EQ(ProbeAt(main, "").target.Get(), &At(main, "Camera"));
  EXPECT_EQ(ProbeAt(main, "").awakeCalls, 1);
  GameObject* pole = m_scene.FindRoot("Pole"); // scene roots keep their names
  ASSERT_NE(pole, nullptr);
  EXPECT_EQ(ProbeAt(*pole, "Slot2/Marker/Label").text, "Lv 2");

  // A scene with an error builds nothing (the old scene is gone, as with any load).
  EXPECT_FALSE(m_scene.LoadSceneNow("Broken"));
  EXPECT_TRUE(m_scene.Roots().empty());
  EXPECT_TRUE(m_log.Contains(LogLevel::Error, "scenes/Broken.json: object 'Bad', component Probe, field 'count'"));
  EXPECT_FALSE(m_scene.LoadSceneNow("Nowhere"));
  EXPECT_TRUE(m_log.Contains("No scene 'scenes/Nowhere': found no scenes/Nowhere.json in folder "));
}

TEST(SceneLoader, GoesAwayWithItsStore) {
  Scene scene;
  {
    ComponentRegistry registry;
    ResourceStore store(std::make_unique<MemoryFileSystem>(), registry);
    store.InstallSceneLoader();
  }
  LogCapture log;
  EXPECT_FALSE(scene.LoadSceneNow("Start"));
  EXPECT_TRUE(log.Contains("no scene loader is installed"));
}

} // namespace
} // namespace engine::test
