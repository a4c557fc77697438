// The pool's naming and reuse rules, on small templates written to a temporary resources folder.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/ResourceStore.h"
#include "game/frame/ObjectPool.h"
#include "support/GameProcess.h"

namespace game {
namespace {

// Runs the pool against real template files and a real scene, both made anew for each test. The
// constructor writes the templates, makes the store and the scene active, and then initialises the
// pool; the destructor clears the scene before it takes both away. The tests then take copies out
// and give them back, watching names, order and identity.
class ObjectPoolTest : public testing::Test {
protected:
  ObjectPoolTest() {
    Write("Prefab/Fx_Pool.json", R"({"name": "Fx_Pool", "transform": {"position": [1, 2, 3]}})");
    Write("Prefab/A/Shared.json", R"({"name": "Shared", "tag": "FromA"})");
    // Same name as the template in folder A but another tag, so a copy's tag tells which file it
    // came from.
    Write("Prefab/B/Shared.json", R"({"name": "Shared", "tag": "FromB"})");
    m_store = std::make_unique<engine::ResourceStore>(std::filesystem::path(m_dir.Path("")));
    engine::ResourceStore::SetActive(m_store.get());
    engine::Scene::SetActive(&m_scene);
    ObjectPool::Instance().Init();
  }
  ~ObjectPoolTest() override {
    // The objects go while the scene and the store are still active; the active pointers are reset
    // before the members they point at die.
    m_scene.Clear();
    engine::Scene::SetActive(nullptr);
    engine::ResourceStore::SetActive(nullptr);
  }

  void Write(const std::string& path, const std::string& text) {
    // An ofstream makes no folders, so the parent must exist first. The temporary stream closes at
    // the end of its statement, which puts the text on disk before the store reads it.
    std::filesystem::create_directories(std::filesystem::path(m_dir.Path(path)).parent_path());
    std::ofstream(m_dir.Path(path)) << text;
  }

  // Declared first, so it is destroyed last and outlives the store that reads from it.
  testsupport::TempDir m_dir;
  std::unique_ptr<engine::ResourceStore> m_store;
  engine::Scene m_scene;
  ObjectPool& m_pool = ObjectPool::Instance();
};

TEST_F(ObjectPoolTest, CopiesAreNamedCloneAndReusedInReturnOrder) {
  engine::GameObject* first = m_pool.Get("Fx_Pool", false);
  engine::GameObject* second = m_pool.Get("Fx_Pool", false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Name(), "Fx_Pool(Clone)");
  EXPECT_EQ(second->Name(), "Fx_Pool(Clone)");
  EXPECT_EQ(first->transform().LocalPosition(), glm::vec3(1, 2, 3)) << "the template's placement is kept";

  // Given back in the opposite order to their making: the pool must hand out second first, as a
  // queue would.
  m_pool.Recycle(second, true);
  m_pool.Recycle(first, true);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(m_pool.Get("Fx_Pool", true), second);
  EXPECT_EQ(second->transform().LocalPosition(), glm::vec3(0.0f)) << "isResetPos zeroes the local position";
  EXPECT_TRUE(second->ActiveSelf());
  EXPECT_EQ(m_pool.Get("Fx_Pool", false), first);
}

TEST_F(ObjectPoolTest, RenamedObjectIsFiledUnderItsNewName) {
  engine::GameObject* rock = m_pool.Get("Fx_Pool", false);
  rock->SetName("Renamed");
  // Filed by the name it has at its return, so a later request for Fx_Pool finds none waiting and
  // gets a new copy.
  m_pool.Recycle(rock, true);
  EXPECT_EQ(m_pool.WaitingCount("Renamed"), 1);
  EXPECT_NE(m_pool.Get("Fx_Pool", false), rock);
}

TEST_F(ObjectPoolTest, TemplateCacheIsKeyedByNameAlone) {
  engine::GameObject* a = m_pool.Get("A", "Shared", false);
  engine::GameObject* b = m_pool.Get("B", "Shared", false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->Tag(), "FromA");
  EXPECT_EQ(b->Tag(), "FromA") << "the template loaded first serves every later request of the name";
}

TEST_F(ObjectPoolTest, MissingTemplateLogsAndGivesNothing) {
  engine::LogCapture log;
  EXPECT_EQ(m_pool.Get("Particle", "Nope", false), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed Load_UIPrefab from Prefab/Particle/Nope"));
}

TEST_F(ObjectPoolTest, ObjectDestroyedWhileWaitingIsSkipped) {
  engine::GameObject* a = m_pool.Get("Fx_Pool", false);
  engine::GameObject* b = m_pool.Get("Fx_Pool", false);
  m_pool.Recycle(a, true);
  m_pool.Recycle(b, true);
  // a is at the head of the queue when it dies; the next request must pass over it and give b.
  m_scene.DestroyImmediate(a);
  EXPECT_EQ(m_pool.Get("Fx_Pool", false), b);
}

} // namespace
} // namespace game
