// Trigger contacts as the mine uses them: a worker crossing an income line gets one enter per crossing, and
// so does the line, whatever the speed and the frame time. A probe component records every enter it gets.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerDispatch.h"
#include "engine/registration/EngineComponents.h"
#include "engine/resources/ResourceFileSystem.h"
#include "engine/resources/ResourceStore.h"
#include "engine/resources/Template.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

// Records "probe<-tag of the other collider's object" for each enter; a hook may act on the world.
class EnterProbe : public Component {
public:
  EnterProbe(std::string name, Calls& calls) : m_name(std::move(name)), m_calls(&calls) {}
  std::function<void(Collider&)> onEnter;

protected:
  void OnTriggerEnter(Collider& other) override {
    const GameObject& object = other.gameObject();
    m_calls->push_back(m_name + "<-" + (object.CompareTag("Income") ? std::string("Income") : object.Tag()));
    if (onEnter) {
      onEnter(other);
    }
  }

private:
  std::string m_name;
  Calls* m_calls;
};

enum class Shape { Sphere, Capsule, Box };

const char* ShapeName(Shape shape) {
  switch (shape) {
  case Shape::Sphere: return "sphere";
  case Shape::Capsule: return "capsule";
  default: return "box";
  }
}

class TriggerContactTest : public testing::Test {
protected:
  TriggerContactTest() : m_loop(m_scene) {
    Scene::SetActive(&m_scene);
    TriggerDispatch::RegisterFrameSystems(m_loop);
  }
  ~TriggerContactTest() override {
    m_scene.Clear();
    Scene::SetActive(nullptr);
  }

  // A thin income line across the X axis at x = 0: a trigger 2 cm thick, 1 high, 1 deep.
  GameObject& IncomeLine(glm::vec3 position = glm::vec3(0), glm::vec3 size = {0.02f, 1, 1}) {
    GameObject& line = m_scene.CreateGameObject("Line");
    line.SetTag("Income");
    line.transform().SetPosition(position);
    auto& box = line.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    line.AddComponent<EnterProbe>("line", m_calls);
    return line;
  }

  // A worker (not a trigger) with a collider of the given shape, each about half a unit across.
  GameObject& Worker(Shape shape, glm::vec3 position, Transform* parent = nullptr) {
    GameObject& worker = m_scene.CreateGameObject("Worker", parent);
    worker.SetTag("Worker");
    worker.transform().SetPosition(position);
    switch (shape) {
    case Shape::Sphere: worker.AddComponent<SphereCollider>().radius = 0.25f; break;
    case Shape::Capsule: {
      auto& capsule = worker.AddComponent<CapsuleCollider>();
      capsule.radius = 0.2f;
      capsule.height = 0.8f;
      worker.transform().SetLocalEulerAngles({0, 0, 20}); // leaning, so the core is not along the path
      break;
    }
    case Shape::Box:
      worker.AddComponent<BoxCollider>().size = glm::vec3(0.3f);
      worker.transform().SetLocalEulerAngles({0, 30, 0});
      break;
    }
    worker.AddComponent<EnterProbe>("worker", m_calls);
    return worker;
  }

  // Moves the object from `from` to `to` at `speed` units per second, one frame of dt at a time.
  void Walk(GameObject& object, glm::vec3 from, glm::vec3 to, float speed, float dt) {
    const float length = glm::length(to - from);
    const int frames = static_cast<int>(std::ceil(length / (speed * dt)));
    for (int frame = 1; frame <= frames; ++frame) {
      const float travelled = std::min(length, speed * dt * static_cast<float>(frame));
      object.transform().SetPosition(from + (to - from) * (travelled / length));
      m_loop.RunFrame(dt);
    }
  }

  void Frames(int count, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) {
      m_loop.RunFrame(dt);
    }
  }

  Scene m_scene;
  FrameLoop m_loop;
  Calls m_calls;
};

const float kFrameTimes[] = {1.0f / 240, 1.0f / 60, 1.0f / 30, 1.0f / 10, 1.0f / 4, 1.0f / 3};

// Across and back, at every frame time from 1/240 s to 1/3 s and speeds from a stroll to many times the
// line's thickness per frame: one enter per crossing for the worker and one for the line.
TEST_F(TriggerContactTest, EachCrossingOfAThinLineIsOneEnterAtAnySpeedAndFrameTime) {
  const float speeds[] = {0.5f, 3, 20, 200}; // units per second
  for (Shape shape : {Shape::Sphere, Shape::Capsule, Shape::Box}) {
    for (float dt : kFrameTimes) {
      for (float speed : speeds) {
        SCOPED_TRACE(std::string(ShapeName(shape)) + " dt " + std::to_string(dt) + " speed " + std::to_string(speed));
        IncomeLine();
        // Far enough that the first and last frames are clear of the line; y and z off the middle.
        const float reach = 1 + 2 * speed * dt;
        const glm::vec3 left(-reach - 0.0137f, 0.2f, -0.1f), right(reach, 0.2f, -0.1f);
        GameObject& worker = Worker(shape, left);
        m_calls.clear();
        Frames(1);
        Walk(worker, left, right, speed, dt);
        Frames(3, dt);
        EXPECT_EQ(m_calls, (Calls{"worker<-Income", "line<-Worker"}));
        Walk(worker, right, left, speed, dt);
        EXPECT_EQ(m_calls.size(), 4u);
        EXPECT_EQ(TriggerDispatch::ContactCount(), 0);
        m_scene.Clear();
      }
    }
  }
}

// A worker on a turning millstone arm (a child of the arm) crosses the line once per revolution.
TEST_F(TriggerContactTest, AWorkerOnATurningArmPaysOncePerRevolution) {
  const float periods[] = {1.5f, 6}; // seconds per revolution
  const int revolutions = 5;
  for (float dt : kFrameTimes) {
    for (float period : periods) {
      SCOPED_TRACE("dt " + std::to_string(dt) + " period " + std::to_string(period));
      const float radius = 2;
      IncomeLine({radius, 0, 0}, {2 * radius, 0.5f, 0.02f}); // from the hub out past the path, along +X
      GameObject& arm = m_scene.CreateGameObject("Arm");
      arm.transform().SetLocalEulerAngles({0, 180, 0});         // the worker starts opposite the line
      Worker(Shape::Sphere, {-radius, 0, 0}, &arm.transform()); // local (radius, 0, 0)
      m_calls.clear();
      const int frames = static_cast<int>(std::ceil(revolutions * period / dt));
      for (int frame = 1; frame <= frames; ++frame) {
        const float turned = 360.0f * std::fmod(dt * static_cast<float>(frame) / period, 1.0f);
        arm.transform().SetLocalEulerAngles({0, 180 + turned, 0});
        m_loop.RunFrame(dt);
      }
      int workerEnters = 0;
      for (const std::string& call : m_calls) {
        workerEnters += call == "worker<-Income" ? 1 : 0;
      }
      EXPECT_EQ(workerEnters, revolutions);
      EXPECT_EQ(m_calls.size(), 2u * revolutions);
      m_scene.Clear();
    }
  }
}

TEST_F(TriggerContactTest, StayingInsideGivesNoSecondEnterAndMeetingAgainDoes) {
  IncomeLine(glm::vec3(0), glm::vec3(4)); // a wide trigger
  GameObject& worker = Worker(Shape::Sphere, {-5, 0, 0});
  Frames(2);
  worker.transform().SetPosition({0, 0, 0});
  for (int i = 0; i < 60; ++i) {
    worker.transform().SetPosition({std::sin(static_cast<float>(i)), 0.5f, 0}); // wandering inside
    Frames(1);
  }
  EXPECT_EQ(m_calls, (Calls{"worker<-Income", "line<-Worker"}));
  EXPECT_EQ(TriggerDispatch::ContactCount(), 1);
  worker.transform().SetPosition({5, 5, 5});
  worker.GetComponent<Collider>()->ResetMotion(); // leaves without sweeping back through
  Frames(2);
  EXPECT_EQ(TriggerDispatch::ContactCount(), 0);
  worker.transform().SetPosition({1, 0, 0});
  Frames(1);
  EXPECT_EQ(m_calls.size(), 4u);
}

// A contact needs a trigger, both colliders enabled and both objects active; becoming eligible while
// overlapping starts the contact then.
TEST_F(TriggerContactTest, OnlyEnabledActivePairsWithATriggerMeet) {
  GameObject& line = IncomeLine();
  GameObject& worker = Worker(Shape::Sphere, {0, 0, 0});
  auto& lineBox = *line.GetComponent<BoxCollider>();
  lineBox.isTrigger = false;
  Frames(3);
  EXPECT_TRUE(m_calls.empty()) << "two non-trigger colliders";
  lineBox.isTrigger = true;
  lineBox.SetEnabled(false);
  Frames(3);
  line.SetActive(false);
  lineBox.SetEnabled(true);
  Frames(3);
  EXPECT_TRUE(m_calls.empty()) << "a disabled collider, then an inactive object";
  line.SetActive(true);
  Frames(1);
  EXPECT_EQ(m_calls, (Calls{"worker<-Income", "line<-Worker"}));
  // Disabling leaves the contact at once; enabled again while still overlapping, it starts anew.
  worker.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(TriggerDispatch::ContactCount(), 0);
  worker.GetComponent<Collider>()->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(m_calls.size(), 4u);
  // A disabled probe hears nothing; the other components of the object still do.
  worker.GetComponent<EnterProbe>()->SetEnabled(false);
  worker.GetComponent<Collider>()->SetEnabled(false);
  worker.GetComponent<Collider>()->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(m_calls.size(), 5u);
  EXPECT_EQ(m_calls.back(), "line<-Worker");
}

// What a hook does to the colliders of its own contact, or of a later one in the same pass: nothing
// crashes, a contact that ends stops its remaining enters, and destroys wait for the end of the frame.
TEST_F(TriggerContactTest, HooksThatDisableOrDestroyCollidersEndTheirContactsSafely) {
  struct Case {
    const char* name;
    std::function<void(GameObject& worker, GameObject& line)> act;
    Calls expected;
    int liveAfterFrame; // colliders left once the frame has ended
  };
  const Case cases[] = {
      {"nothing", [](GameObject&, GameObject&) {}, {"worker<-Income", "line<-Worker", "line<-Worker"}, 3},
      {"disable the worker's collider",
       [](GameObject& worker, GameObject&) { worker.GetComponent<Collider>()->SetEnabled(false); },
       {"worker<-Income"},
       2},
      {"deactivate the line",
       [](GameObject&, GameObject& line) { line.SetActive(false); },
       {"worker<-Income", "line<-Worker"},
       2},
      {"destroy the worker", [](GameObject& worker, GameObject&) { Object::Destroy(&worker); }, {"worker<-Income"}, 2},
      {"destroy the line's collider",
       [](GameObject&, GameObject& line) { Object::Destroy(line.GetComponent<Collider>()); },
       {"worker<-Income", "line<-Worker"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One fast frame takes the worker across two lines: the first line's enters come first.
    GameObject& line = IncomeLine({0, 0, 0});
    GameObject& second = IncomeLine({1, 0, 0});
    second.SetTag("Second");
    GameObject& worker = Worker(Shape::Sphere, {-1, 0, 0});
    Frames(1);
    m_calls.clear();
    bool acted = false;
    worker.GetComponent<EnterProbe>()->onEnter = [&](Collider& other) {
      if (!acted && other.gameObject().CompareTag("Income")) {
        acted = true;
        c.act(worker, line);
      }
    };
    worker.transform().SetPosition({2, 0, 0});
    Frames(1);
    std::erase_if(m_calls, [](const std::string& call) { return call == "worker<-Second"; });
    EXPECT_EQ(m_calls, c.expected);
    EXPECT_EQ(TriggerDispatch::LiveCount(), c.liveAfterFrame);
    Frames(2);
    EXPECT_EQ(m_calls, c.expected) << "no later enters";
    m_scene.Clear();
    EXPECT_EQ(TriggerDispatch::LiveCount(), 0);
    EXPECT_EQ(TriggerDispatch::ContactCount(), 0);
  }
}

// The colliders and the tag come from templates, as the game's worker and line prefabs will.
TEST_F(TriggerContactTest, CollidersAndTagsComeFromTemplates) {
  ComponentRegistry registry;
  RegisterEngineComponents(registry);
  auto files = std::make_unique<MemoryFileSystem>();
  files->Add("Prefab/Line.json", R"({ "tag": "Income", "components": [
      { "type": "BoxCollider", "isTrigger": true, "size": [0.02, 1, 1], "center": [0, 0.5, 0] } ] })");
  files->Add("Prefab/Worker.json", R"({ "tag": "Worker", "components": [
      { "type": "CapsuleCollider", "radius": 0.2, "height": 1 }, { "type": "SphereCollider", "radius": 0.1,
        "center": [0, 3, 0], "enabled": false } ] })");
  ResourceStore store(std::move(files), registry);
  GameObject* line = Instantiate(store.LoadTemplate("Prefab/Line"), nullptr);
  GameObject* worker = Instantiate(store.LoadTemplate("Prefab/Worker"), nullptr);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(line->GetComponent<BoxCollider>()->center, glm::vec3(0, 0.5f, 0));
  EXPECT_FALSE(worker->GetComponent<SphereCollider>()->Enabled());
  line->AddComponent<EnterProbe>("line", m_calls);
  worker->transform().SetPosition({-2, 0, 0});
  worker->GetComponent<CapsuleCollider>()->ResetMotion(); // placed, not walked through the line
  Frames(1);
  worker->transform().SetPosition({2, 0, 0});
  Frames(1);
  EXPECT_EQ(m_calls, (Calls{"line<-Worker"}));
}

} // namespace
} // namespace engine
