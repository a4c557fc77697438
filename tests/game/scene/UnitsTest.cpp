// The mine's units on the game's own templates: what a worker earns at an income line (once per pass at
// any frame time and turning speed), how ChangeLV changes its look, its spin, speed and animations; the
// rocks' items and raw body; PlayAnimProxy; and every unit template and level loading without a word.
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerReader.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerDispatch.h"
#include "engine/prefs/PrefStore.h"
#include "engine/registration/EngineComponents.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceFileSystem.h"
#include "engine/resources/ResourceStore.h"
#include "engine/resources/Template.h"
#include "engine/ui/Text.h"
#include "game/boot/GameComponents.h"
#include "game/boot/Launch.h"
#include "game/data/RefDataMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/WorkerInfo.h"
#include "game/frame/GameContext.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/Send.h"
#include "game/scene/FxEarnProxy.h"
#include "game/scene/PlayAnimProxy.h"
#include "game/scene/Rock.h"
#include "game/scene/Worker.h"

namespace game {
namespace {

// Works the mine's units from outside: a test places pooled objects, steps the engine's frame loop
// and reads gold, floating text, materials, animator states or log lines. The fixture registers
// the component types and frame systems, and each test then picks one source of resources, the
// game's folder or an in-memory one, before it takes anything from the pool. Contacts, spins and
// animator changes come about while frames run, so a test that moves or switches something runs at
// least one frame before it looks. Gold is compared as a difference, because the balance carries
// over between the cases of a test.
constexpr float kFrame = 1.0f / 60.0f;

// Without the variable, as when the test program is started by hand, the engine's default root is
// used.
std::filesystem::path GameResources() {
  const char* source = std::getenv("MILLSTONE_SOURCE_DIR"); // set by CTest
  return source != nullptr ? std::filesystem::path(source) / "resources" : engine::ResourceStore::DefaultRoot();
}

// A run with the game's resources and economy, driven by the engine's frame loop (contacts, updates,
// routines, animators), over an in-memory store.
class UnitsTest : public ::testing::Test {
protected:
  // Component types are registered before any template is loaded, because templates name their
  // components as text. The trigger and animator systems are added to the loop here, and without
  // them a frame would neither find contacts nor advance an animation.
  UnitsTest() : m_loop(m_scene) {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Current());
    RegisterGameComponents(engine::ComponentRegistry::Current());
    engine::Scene::SetActive(&m_scene);
    engine::PrefStore::SetCurrent(m_prefs.get());
    engine::TriggerDispatch::RegisterFrameSystems(m_loop);
    engine::Animator::RegisterFrameSystems(m_loop);
  }
  ~UnitsTest() override {
    // The scene's objects go first, while the game context, the active scene and the store they
    // were built from are still in place.
    m_scene.Clear();
    GameContext::Current().Clear();
    engine::Scene::SetActive(nullptr);
    engine::ResourceStore::SetActive(nullptr);
  }

  // The store is made active before the two start-up steps, so that what they load comes from it.
  void UseGameResources() {
    m_store = std::make_unique<engine::ResourceStore>(GameResources());
    engine::ResourceStore::SetActive(m_store.get());
    RefDataMgr::Instance().InitBasic();
    Launch::InitLogic();
  }
  // Starts the pool but no economy, so workers made on these files get a null WorkerInfo. The
  // reference is taken before the file system is moved into the store. The move hands over the
  // pointer and not the object, so the caller can go on adding files for as long as m_store lives.
  engine::MemoryFileSystem& UseMemoryResources() {
    auto files = std::make_unique<engine::MemoryFileSystem>();
    engine::MemoryFileSystem& added = *files;
    m_store = std::make_unique<engine::ResourceStore>(std::move(files));
    engine::ResourceStore::SetActive(m_store.get());
    ObjectPool::Instance().Init();
    return added;
  }

  // A worker from the pool, as a slot makes one: level, model, push, speed.
  Worker& MakeWorker(WorkerInfo* info, engine::Transform* parent = nullptr, int level = 0) {
    engine::GameObject* unit = ObjectPool::Instance().GetGO("Worker", "Lv", parent, false);
    // An EXPECT, because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a Worker.
    EXPECT_NE(unit, nullptr);
    Worker& worker = *unit->GetComponent<Worker>();
    worker.info = info;
    // A level above zero wins, then the info's own level, then 1. An info set to level 3 gives a
    // level 3 worker, and (nullptr, nullptr, 4) gives level 4. A caller that relies on the info
    // must therefore set its level before this call.
    worker.ChangeLV(level > 0 ? level : (info != nullptr ? info->Level() : 1));
    worker.SetPush();
    worker.SetSpeed(1);
    return worker;
  }
  // A thin "Income" trigger along +X from the hub out past a track of the given radius.
  engine::GameObject& IncomeMarker(float radius, std::string tag = "Income") {
    engine::GameObject& line = m_scene.CreateGameObject("IncomeMarker");
    line.SetTag(tag);
    // The box is centred on the track and twice the radius long: for radius 4 it covers x from 0
    // to 8, with the worker's path crossing at 4. It is only 0.05 thick along z, so a moving
    // worker can step right over it between two frames.
    line.transform().SetPosition({radius, 0.5f, 0});
    auto& box = line.AddComponent<engine::BoxCollider>();
    box.size = {2 * radius, 1, 0.05f};
    box.isTrigger = true;
    return line;
  }
  // Steps the loop by the same dt each time. At the default, 60 frames make one second.
  void Frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) {
      m_loop.RunFrame(dt);
    }
  }
  // Looks the text up by its clone name under the pool's own transform. A text that was shown and
  // taken back is still found there, so null means that none is there, and callers must also look
  // at ActiveSelf.
  engine::GameObject* EarningText() const {
    engine::Transform* found = ObjectPool::Instance().PoolTrans()->Find("coinCount(Clone)");
    return found != nullptr ? &found->gameObject() : nullptr;
  }

  // The scene is declared before the loop because the loop is constructed from it. Members are
  // destroyed in reverse, so the store goes first, after the destructor body has already emptied
  // the scene.
  engine::Scene m_scene;
  engine::FrameLoop m_loop;
  std::unique_ptr<engine::PrefStore> m_prefs = engine::PrefStore::InMemory();
  std::unique_ptr<engine::ResourceStore> m_store;
};

TEST_F(UnitsTest, AnIncomeContactPaysTheLevelsGoldWithTheBoostAndShowsIt) {
  UseGameResources();
  struct Case {
    int map;
    int level;
    bool boost;
    const char* tag;
    double paid;      // gold added by one pass
    const char* text; // the floating text; "" for none
  };
  // With the boost the gold doubles, but the text keeps the plain amount and names the factor
  // beside it: 250 paid reads as "+125" and a small "x2". The last two rows cross markers with
  // other tags and must pay nothing even while the boost is on.
  const Case cases[] = {
      {1, 1, false, "Income", 1, "+1"},     {2, 3, false, "Income", 125, "+125"},
      {1, 5, false, "Income", 625, "+625"}, {2, 3, true, "Income", 250, "+125 <size=3>x2</size>"},
      {1, 2, true, "Untagged", 0, ""},      {1, 2, true, "Floor", 0, ""},
  };
  // The boost is opened once and stays on for the rest of the test, so rows without it must come
  // before rows with it. The check of IncomeBoostMul below stops the test if that order is broken.
  bool boosted = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.map) + "/" + std::to_string(c.level) + " " + c.tag);
    if (c.boost && !boosted) {
      Send::SendMsg(SendType::OpenIncomeBoost, MsgArgs::Empty());
      boosted = true;
    }
    ASSERT_EQ(MapMgr::Instance().IncomeBoostMul(), c.boost ? 2.0f : 1.0f);
    WorkerInfo& info = MapMgr::Instance().GetMapInfoByID(c.map)->GetWorkerInfo(1, 1);
    // Set before MakeWorker, which takes the worker's level from the info.
    info.SetLevel(c.level);
    engine::GameObject& line = IncomeMarker(2, c.tag);
    Worker& worker = MakeWorker(&info);
    worker.transform().SetPosition({1.5f, 0, -1});
    // Putting the worker in place must not count as a pass. Its motion is reset after the jump,
    // and one frame runs before the gold is read, so nothing from the placing gets into the
    // difference.
    worker.gameObject().GetComponent<engine::Collider>()->ResetMotion();
    Frames(1);
    const double before = CurrencyMgr::Instance().Gold();
    // The worker stands 1 unit before the marker in one frame and 1 unit past it in the next. No
    // frame finds it on the marker, so the payment has to come from the path between the two
    // positions.
    worker.transform().SetPosition({1.5f, 0, 1}); // across the marker in one frame
    Frames(1);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - before, c.paid);
    engine::GameObject* text = EarningText();
    if (c.text[0] == '\0') {
      EXPECT_TRUE(text == nullptr || !text->ActiveSelf());
    } else {
      ASSERT_NE(text, nullptr);
      ASSERT_TRUE(text->ActiveSelf());
      EXPECT_EQ(text->GetComponent<FxEarnProxy>()->Label()->GetText(), c.text);
      // The text may sit up to 0.1 to either side of the worker but must be exactly 2 above it.
      // Later rows can get the text that an earlier row sent back to the pool, so position, tilt
      // and scale are checked on every paid row.
      const glm::vec3 offset = text->transform().Position() - worker.transform().Position();
      EXPECT_LE(std::abs(offset.x), 0.1f);
      EXPECT_FLOAT_EQ(offset.y, 2);
      EXPECT_NEAR(offset.z, 0, 1e-5f);
      EXPECT_NEAR(text->transform().EulerAngles().x, 50, 1e-3f);
      EXPECT_EQ(text->transform().LocalScale(), glm::vec3(1));
      // The cast cuts off the fraction, but 125 or 126 frames are both past the 120 that make 2 s.
      Frames(static_cast<int>(2.1f / kFrame)); // shown for 2 s, then back to the pool
      EXPECT_FALSE(text->ActiveSelf());
    }
    // The worker and the marker are removed and a frame is run, so the next row starts with its
    // own marker alone.
    ObjectPool::Instance().Recycle(&worker.gameObject(), true);
    engine::Object::Destroy(&line);
    Frames(1);
  }
}

// A worker on a turning arm passes the income marker once per revolution, at frame times from 1/240 s to
// 1/4 s and turning periods from a fast boost to a slow start: one pass is one payment, never two or none.
TEST_F(UnitsTest, AWorkerOnATurningArmPaysOncePerPassAtAnyFrameTimeAndSpeed) {
  UseGameResources();
  WorkerInfo& info = MapMgr::Instance().GetMapInfoByID(1)->GetWorkerInfo(1, 1);
  // A pass at level 1 on map 1 pays 1 gold, so the gold gained equals the number of passes.
  info.SetLevel(1);
  const float radius = 4;
  IncomeMarker(radius);
  const int revolutions = 4;
  // The extremes test opposite things. At 1/4 s and a period of 1 s the arm turns 90 degrees a
  // frame, so the worker touches the marker in a single frame of each turn. At 1/240 s and 12 s it
  // turns 0.125 degrees, about 0.009 units at radius 4, so it stays on the 0.05 thick marker for
  // several frames and must still be paid once.
  for (float dt : {1.0f / 240, 1.0f / 60, 1.0f / 4}) {
    for (float period : {1.0f, 3.0f, 12.0f}) { // seconds per revolution
      SCOPED_TRACE("dt " + std::to_string(dt) + " period " + std::to_string(period));
      engine::GameObject& arm = m_scene.CreateGameObject("Arm");
      arm.transform().SetLocalEulerAngles({0, 180, 0}); // the worker starts opposite the marker
      Worker& worker = MakeWorker(&info, &arm.transform());
      worker.transform().SetLocalPosition({radius, 0, 0});
      worker.transform().SetLocalEulerAngles({0, 0, 0});
      // Moving a pooled worker onto the arm is a jump, and its motion is reset so that the jump is
      // not taken for a pass.
      worker.gameObject().GetComponent<engine::Collider>()->ResetMotion();
      Frames(1, dt);
      const double before = CurrencyMgr::Instance().Gold();
      // Rounded and not cut, so that a quotient just under a whole number does not lose the last
      // frame. Four turns of 12 s at 1/240 s come to 11520 frames.
      const int frames = static_cast<int>(std::round(revolutions * period / dt));
      for (int frame = 1; frame <= frames; ++frame) {
        // The angle is worked out afresh from the frame number. Adding a step each frame would let
        // rounding errors build up over thousands of frames and shift the end of the run.
        const float turned = 360.0f * std::fmod(dt * static_cast<float>(frame) / period, 1.0f);
        arm.transform().SetLocalEulerAngles({0, 180 + turned, 0});
        m_loop.RunFrame(dt);
      }
      // The run starts and ends opposite the marker, so every crossing is complete when the gold
      // is read.
      EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - before, revolutions);
      // The worker goes back to the pool before its arm is destroyed, so that a pooled object is
      // not lost along with its parent.
      ObjectPool::Instance().Recycle(&worker.gameObject(), true);
      engine::Object::Destroy(&arm);
      Frames(1, dt);
    }
  }
}

TEST_F(UnitsTest, ChangeLVSwapsTheSharedLevelMaterialAndTheLevelLook) {
  UseGameResources();
  Worker& worker = MakeWorker(nullptr, nullptr, 1);
  // The model and the body part beneath it have the same name, so paths looked up from the model
  // begin with Character_18 again.
  engine::Transform& model = *worker.transform().Find("Character_18");
  engine::MeshRenderer* body = worker.Body();
  ASSERT_NE(body, nullptr);
  auto rendererAt = [&](const char* path) {
    return model.Find(path)->gameObject().GetComponent<engine::MeshRenderer>();
  };
  engine::MeshRenderer* head = rendererAt("Character_18/Head");
  engine::MeshRenderer* leg = rendererAt("LegL/Mesh");
  engine::MeshRenderer* eye = rendererAt("Character_18/Head/EyeL");
  // Kept from level 1 and compared at every later level, to show that ChangeLV leaves the eyes
  // alone.
  const std::shared_ptr<engine::Material> eyeMaterial = eye->GetMaterial();
  auto lookShown = [&](int lv) {
    return model.Find("Character_18/Looks/Lv" + std::to_string(lv))->gameObject().ActiveSelf();
  };
  // Colours are spot-checked at these four levels. The others are only checked for having a
  // material and for the worker wearing it.
  const std::map<int, unsigned> colours = {{1, 0xB9895B}, {3, 0xE3B96B}, {8, 0xE6B735}, {9, 0xE2503C}};
  float lastScale = 0;
  for (int lv = 1; lv <= WorkerInfo::MaxLevel; ++lv) {
    SCOPED_TRACE(lv);
    worker.ChangeLV(lv);
    const std::shared_ptr<engine::Material> material = Worker::LevelMaterial(lv);
    ASSERT_NE(material, nullptr);
    // This compares pointers: the body must wear the very material that LevelMaterial returns, and
    // an equal copy would fail.
    EXPECT_EQ(body->GetMaterial(), material);
    EXPECT_EQ(head->GetMaterial(), material) << "the fur changes with the body";
    EXPECT_EQ(leg->GetMaterial(), material);
    EXPECT_EQ(eye->GetMaterial(), eyeMaterial) << "the eyes do not";
    if (const auto colour = colours.find(lv); colour != colours.end()) {
      EXPECT_EQ(material->GetColor(), engine::Color::FromRgb(colour->second));
    }
    // Checking all the looks and not just the new one catches a look left showing from the level
    // before.
    for (int other = 1; other <= WorkerInfo::MaxLevel; ++other) {
      EXPECT_EQ(lookShown(other), other == lv) << "look " << other;
    }
    EXPECT_GT(model.LocalScale().x, lastScale) << "each level is bigger";
    lastScale = model.LocalScale().x;
    EXPECT_EQ(model.Find("Badge/Label")->gameObject().GetComponent<engine::Text>()->GetText(), std::to_string(lv));
  }
  // A second worker of a level shares that level's one material.
  Worker& other = MakeWorker(nullptr, nullptr, 3);
  EXPECT_EQ(other.Body()->GetMaterial(), Worker::LevelMaterial(3));
}

TEST_F(UnitsTest, AMissingOrBadLevelMaterialIsReportedOnceAndTheBodyKeepsItsMaterial) {
  engine::MemoryFileSystem& files = UseMemoryResources();
  // A small template that still gives the worker a body: the doubled Character_18 path with one
  // primitive as its renderer.
  files.Add("Prefab/Worker/Lv.json", R"({ "components": [ { "type": "Worker" } ], "children": [
      { "name": "Character_18", "children": [ { "name": "Character_18", "components": [
          { "type": "PrimitiveModel", "shape": "Capsule", "material": "Fur", "color": "#806040" } ] } ] } ] })");
  // Each file fails in its own way: level 1 is cut off and does not parse, level 2 parses but has
  // no colour, and level 3 is not added at all. Level 4 is good and gives the body a known
  // material to keep.
  files.Add("Materials/Lv 1.json", R"({ "color": "#FF0000", )");
  files.Add("Materials/Lv 2.json", R"({ "emission": "#FF0000" })");
  files.Add("Materials/Lv 4.json", R"({ "color": "#102030", "emission": [0.5, 0, 0] })");
  Worker& first = MakeWorker(nullptr, nullptr, 4);
  const std::shared_ptr<engine::Material> good = first.Body()->GetMaterial();
  EXPECT_EQ(good->GetColor(), engine::Color::FromRgb(0x102030));
  // Three emission numbers are enough, and the fourth component becomes 1.
  EXPECT_EQ(good->Emission(), engine::Color(0.5f, 0, 0, 1));
  struct Case {
    int lv;
    const char* expected;
  };
  const Case cases[] = {{1, "Materials/Lv 1: material is not valid JSON"},
                        {2, "Materials/Lv 2: expected a material object with \"color\""},
                        {3, "Failed Load_Asset from Materials/Lv 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lv);
    engine::LogCapture capture;
    // The capture is opened after the worker was made, so it holds only what this change of level
    // logs.
    first.ChangeLV(c.lv);
    EXPECT_EQ(first.Body()->GetMaterial(), good);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.expected));
    EXPECT_EQ(capture.Count("Materials/Lv " + std::to_string(c.lv)), c.lv == 3 ? 2 : 1)
        << "a missing asset also has the store's line";
    capture.Clear();
    // The same failing level again: the body still has to do without it, but the failure is
    // remembered and not logged a second time.
    first.ChangeLV(c.lv);
    EXPECT_TRUE(capture.Lines().empty()) << "reported once per run";
  }
}

TEST_F(UnitsTest, SpinSpeedAndAnimationsFollowTheSlotsCalls) {
  UseGameResources();
  Worker& worker = MakeWorker(nullptr, nullptr, 2);
  engine::Animator* anim = worker.Anim();
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(anim->Controller(), nullptr);
  // The animator acts on a request during a frame, so a frame runs between each call and the check
  // of the state.
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Push");
  worker.SetVictory();
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Victory");
  worker.SetIdle();
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");

  // Starting at 30 degrees tells the two possible results apart: 15 frames of 12 degrees end at
  // 180 when the spin starts from zero and would end at 210 if it went on from here. The absolute
  // value is taken because 180 and -180 are the same angle.
  worker.transform().SetLocalEulerAngles({0, 30, 0});
  worker.StartRotate();
  Frames(15); // a quarter second at 720 degrees per second
  EXPECT_NEAR(std::abs(worker.transform().LocalEulerAngles().y), 180, 0.01f);
  worker.EndRotate();
  Frames(5);
  EXPECT_NEAR(std::abs(worker.transform().LocalEulerAngles().y), 180, 0.01f);
  worker.StartRotate();
  // One frame of a new spin gives 12 degrees, where going on from the last one would give 192.
  Frames(1);
  EXPECT_NEAR(worker.transform().LocalEulerAngles().y, 12, 0.01f) << "each spin starts from zero";
  worker.EndRotate();

  struct Case {
    float speed;
    bool trail;
  };
  // The trail shows from speed 2 upwards, with 2 itself included and 1.99 not. The speeds go up
  // and down so that the trail also has to be switched off again.
  for (const Case& c : {Case{1, false}, Case{2, true}, Case{1.99f, false}, Case{4, true}, Case{0, false}}) {
    worker.SetSpeed(c.speed);
    EXPECT_FLOAT_EQ(anim->Speed(), c.speed);
    EXPECT_EQ(worker.SpeedTrail()->ActiveSelf(), c.trail) << c.speed;
  }
}

TEST_F(UnitsTest, RockShowsOneRandomItemAndHidesOnlyItsRawBody) {
  UseGameResources();
  for (int kind = 1; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    engine::GameObject* object = ObjectPool::Instance().GetGO("Map/Rock", "Rock_" + std::to_string(kind),
                                                              ObjectPool::Instance().PoolTrans(), true);
    ASSERT_NE(object, nullptr);
    Rock& rock = *object->GetComponent<Rock>();
    ASSERT_GE(rock.ItemCount(), 3);
    ASSERT_NE(rock.RawBody(), nullptr);
    std::set<int> seen;
    std::vector<int> drawn;
    // A fixed seed makes the 60 draws the same on every run, so the check that each item comes up
    // cannot fail by chance.
    engine::Random::Seed(7);
    for (int draw = 0; draw < 60; ++draw) {
      rock.SetItem();
      int active = -1;
      for (int i = 0; i < rock.ItemCount(); ++i) {
        if (rock.Item(i)->ActiveSelf()) {
          EXPECT_EQ(active, -1) << "one item at a time";
          active = i;
        }
      }
      ASSERT_GE(active, 0);
      seen.insert(active);
      drawn.push_back(active);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), rock.ItemCount()) << "every item comes up";
    // Going back to the seed must bring back the first draws, which holds only while SetItem takes
    // its choice from engine::Random and from nothing else.
    engine::Random::Seed(7);
    for (int draw = 0; draw < 5; ++draw) {
      rock.SetItem();
      EXPECT_TRUE(rock.Item(drawn[static_cast<size_t>(draw)])->ActiveSelf()) << "the seed repeats the draws";
    }
    // The fifth repeated draw, index 4, is the item now showing. ShowMine must leave it active
    // both ways and switch only the raw body's renderer.
    engine::GameObject* item = rock.Item(drawn[4]);
    rock.ShowMine(true);
    EXPECT_FALSE(rock.RawBody()->Enabled());
    EXPECT_TRUE(item->ActiveSelf());
    rock.ShowMine(false);
    EXPECT_TRUE(rock.RawBody()->Enabled());
    EXPECT_TRUE(item->ActiveSelf());
  }
}

TEST_F(UnitsTest, PlayAnimProxyPlaysItsStateEachTimeItIsEnabled) {
  engine::MemoryFileSystem& files = UseMemoryResources();
  // No transition leads into Flash, so finding the animator there means that the proxy started it.
  // Flash lasts 4 s, which puts it at 0.25 after 60 frames.
  files.Add("Anim/Blink.json", R"({ "parameters": [ { "name": "Act", "type": "Trigger" } ],
      "states": [ { "name": "Idle", "length": 1 }, { "name": "Flash", "length": 4, "loop": false } ],
      "transitions": [ { "from": "Flash", "to": "Idle", "exitTime": 1 } ] })");
  files.Add("Prefab/Blink.json", R"({ "components": [ { "type": "PlayAnimProxy", "animName": "Flash" },
      { "type": "Animator", "controller": "Anim/Blink" } ] })");
  engine::GameObject* object = ObjectPool::Instance().Get("Blink", false);
  ASSERT_NE(object, nullptr);
  auto* anim = object->GetComponent<engine::Animator>();
  EXPECT_EQ(anim->CurrentStateName(), "Flash") << "played although the animator comes later on the object";
  Frames(60);
  EXPECT_NEAR(anim->NormalizedTime(), 0.25f, 1e-4f);
  // Without a restart the state would still be Flash but its time would stay at 0.25, so the time
  // is what proves that it was played again.
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(anim->CurrentStateName(), "Flash");
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.0f);
}

// Every unit template, every worker level and every controller loads without a warning or an error, and
// the controllers' tracks find their children on the templates that play them.
TEST_F(UnitsTest, TheUnitTemplatesLevelsAndControllersLoadWithoutAWord) {
  UseGameResources();
  // Opened after the start-up, so it covers the loading and playing below and not what the
  // start-up itself logs.
  engine::LogCapture capture;
  for (const char* path : {"Anim/Worker", "Anim/Millstone", "Anim/Box", "Anim/coinCount"}) {
    EXPECT_NE(engine::AnimatorControllerReader::Load(path), nullptr) << path;
  }
  const char* templates[] = {"Worker/Lv",          "Map/Rock/Rock_1",   "Map/Rock/Rock_2",   "Map/Rock/Rock_3",
                             "Map/Rock/Rock_4",    "Map/Rock/Rock_5",   "Particle/Fx_smoke", "Particle/Fx_smoke_Unlock",
                             "Particle/Fx_Income", "Particle/coinCount"};
  for (const char* path : templates) {
    SCOPED_TRACE(path);
    const auto loaded = m_store->LoadTemplate(std::string("Prefab/") + path);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(engine::Instantiate(loaded, nullptr), nullptr);
  }
  std::vector<Worker*> workers;
  // MakeWorker already asks for the push, so with the victory and idle rounds below each level's
  // model goes through all three requests. The frames after each round give the animators time to
  // act on them.
  for (int lv = 1; lv <= WorkerInfo::MaxLevel; ++lv) {
    Worker& worker = MakeWorker(nullptr, nullptr, lv);
    workers.push_back(&worker);
  }
  for (Worker* worker : workers) {
    worker->SetVictory();
  }
  Frames(2);
  for (Worker* worker : workers) {
    worker->SetIdle();
  }
  Frames(2);
  for (const auto& line : capture.Lines()) {
    ADD_FAILURE() << line.message;
  }
}

} // namespace
} // namespace game
