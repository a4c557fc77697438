// MineWorld: a scene with the game's managers over an in-memory store, for the tests of the mine's views.
//
// Each test runs in a run of its own (the test main's). The fixture registers the engine's and the game's
// components, reads the game's own resources/ (or templates the test writes, UseMemoryResources), starts the
// game's managers (Launch::InitLogic: the economy, the pool; no views) and, on request, a main camera and a
// copy of a map template. Frame() advances the clock and the tweens by one frame. At the end the scene goes,
// then the managers.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/TweenManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/registration/EngineComponents.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceFileSystem.h"
#include "engine/resources/ResourceStore.h"
#include "engine/resources/Template.h"
#include "game/boot/GameComponents.h"
#include "game/boot/Launch.h"
#include "game/data/RefDataMgr.h"
#include "game/frame/GameContext.h"

namespace game::testing_scene {

inline constexpr float kFrame = 1.0f / 60.0f;

class MineWorld : public ::testing::Test {
protected:
  MineWorld() {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Current());
    RegisterGameComponents(engine::ComponentRegistry::Current());
    engine::Scene::SetActive(&m_scene);
    engine::PrefStore::SetCurrent(m_prefs.get());
  }
  ~MineWorld() override {
    m_scene.Clear();
    GameContext::Current().Clear();
  }

  // The game's resources with the reference tables, then the managers.
  void UseGameResources() {
    const char* source = std::getenv("MILLSTONE_SOURCE_DIR"); // set by CTest
    m_store = std::make_unique<engine::ResourceStore>(source != nullptr ? std::filesystem::path(source) / "resources"
                                                                        : engine::ResourceStore::DefaultRoot());
    engine::ResourceStore::SetActive(m_store.get());
    RefDataMgr::Instance().InitBasic();
    Launch::InitLogic();
  }
  // Templates written by the test (AddFile before they are asked for), then the managers.
  engine::MemoryFileSystem& UseMemoryResources() {
    auto files = std::make_unique<engine::MemoryFileSystem>();
    engine::MemoryFileSystem& out = *files;
    m_store = std::make_unique<engine::ResourceStore>(std::move(files));
    engine::ResourceStore::SetActive(m_store.get());
    Launch::InitLogic();
    return out;
  }

  // A copy of the template at the resource path, a root of the scene; null when it does not load.
  engine::GameObject* Place(const std::string& path) {
    return engine::Instantiate(m_store->LoadTemplate(path), nullptr);
  }
  // The main camera at the given world height (the panels show at 8 or lower).
  engine::Transform& MakeCamera(float height) {
    engine::GameObject& go = m_scene.CreateGameObject("Main Camera");
    go.SetTag("MainCamera");
    go.AddComponent<engine::Camera>();
    go.transform().SetPosition({0, height, -15});
    return go.transform();
  }

  void Frame(float dt = kFrame) {
    engine::Time::Advance(dt);
    engine::TweenManager::Default().Advance(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
    m_scene.ProcessDestroys();
  }
  void RunFor(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
      Frame();
    }
  }

  engine::Scene m_scene;
  std::unique_ptr<engine::PrefStore> m_prefs = engine::PrefStore::InMemory();
  std::unique_ptr<engine::ResourceStore> m_store;
};

} // namespace game::testing_scene
