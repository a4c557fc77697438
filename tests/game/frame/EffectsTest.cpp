// Effects come from the pool and go back once played; sounds are rate-limited per name.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/registration/EngineComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/ParticleMgr.h"
#include "game/frame/SoundMgr.h"
#include "support/GameProcess.h"

namespace game {
namespace {

// Runs effects and sounds against a small real setup: a temporary resource folder with one
// particle prefab, an empty scene and a frame loop that advances the particles. The tests ask the
// managers for an effect or a sound, let frames pass and then look at the object's state, the
// pool's count or the log. The constructor makes the store and the scene active for the whole
// process, and the destructor takes both back.
class EffectsTest : public testing::Test {
protected:
  EffectsTest() : m_loop(m_scene) {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Current());
    std::filesystem::create_directories(m_dir.Path("Prefab/Particle"));
    // The stream is a temporary, so the file is complete and closed at the end of this statement,
    // before the store is created.
    std::ofstream(m_dir.Path("Prefab/Particle/Fx_Income.json"))
        << R"({"components": [{"type": "ParticleSystem", "duration": 1, "startLifetime": 0.5, "rate": 20}]})";
    m_store = std::make_unique<engine::ResourceStore>(std::filesystem::path(m_dir.Path("")));
    engine::ResourceStore::SetActive(m_store.get());
    engine::Scene::SetActive(&m_scene);
    // Without this system the particles would not age and no effect would ever finish.
    m_loop.AddSystem(engine::FramePhase::Animation, &engine::ParticleSystem::AdvanceAll);
    ObjectPool::Instance().Init();
  }
  ~EffectsTest() override {
    // The objects go first, while the scene and the store are still active; the pointers are then
    // reset before the members they point to are destroyed.
    m_scene.Clear();
    engine::Scene::SetActive(nullptr);
    engine::ResourceStore::SetActive(nullptr);
  }

  void RunSeconds(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so 1.4 s gives 84 frames even if the float
    // product falls just short.
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f + 0.5f); ++frame) {
      m_loop.RunFrame(1.0f / 60.0f);
    }
  }

  testsupport::TempDir m_dir;
  std::unique_ptr<engine::ResourceStore> m_store;
  // Declared before the loop, which is constructed with it and must be destroyed first.
  engine::Scene m_scene;
  engine::FrameLoop m_loop;
};

TEST_F(EffectsTest, EffectReturnsToThePoolAfterDurationPlusLifetime) {
  engine::GameObject* effect = ParticleMgr::Instance().CreateParticle(ParticleType::Fx_Income, glm::vec3(1, 2, 3));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Name(), "Fx_Income(Clone)");
  EXPECT_EQ(effect->transform().Position(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(effect->GetComponent<engine::ParticleSystem>()->IsAlive());
  RunSeconds(1.4f);
  EXPECT_TRUE(effect->ActiveSelf());
  RunSeconds(0.2f);
  EXPECT_FALSE(effect->ActiveSelf()) << "back in the pool after 1 s + 0.5 s";
  // The pool counts by the object's name, including the "(Clone)" suffix.
  EXPECT_EQ(ObjectPool::Instance().WaitingCount("Fx_Income(Clone)"), 1);
  // The waiting object is handed out again instead of a new one being made.
  EXPECT_EQ(ParticleMgr::Instance().CreateParticle(ParticleType::Fx_Income, glm::vec3(0.0f)), effect);
}

TEST_F(EffectsTest, NoneMakesNothing) {
  engine::LogCapture log;
  EXPECT_EQ(ParticleMgr::Instance().CreateParticle(ParticleType::None, glm::vec3(0.0f)), nullptr);
  // None is a valid request for no effect, so it returns null without logging an error.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EffectsTest, SameSoundWithinTheCooldownPlaysOnce) {
  engine::LogCapture log; // no clips here: each play that is not skipped tries to load and logs
  SoundMgr& sound = SoundMgr::Instance();
  m_loop.RunFrame(1.0f / 60.0f);
  sound.PlaySound("a");
  sound.PlaySound("a");
  sound.PlaySound("b");
  // The second "a" falls within the cooldown and is skipped, while "b" has a cooldown of its own.
  EXPECT_EQ(log.Count("Failed Load_Music from Sound/a"), 1);
  EXPECT_EQ(log.Count("Failed Load_Music from Sound/b"), 1);
  RunSeconds(0.1f);
  // After 0.1 s the cooldown is over, so this call tries to load again and logs a second line.
  sound.PlaySound("a");
  EXPECT_EQ(log.Count("Failed Load_Music from Sound/a"), 2);
}

} // namespace
} // namespace game
