// UiGameWorld: a scene with the game's UI root for the window tests, over an in-memory store.
//
// Each test runs in a run of its own (the test main's), so its scene, store, window manager and economy are
// new. Windows come from the active resource store: UseMemoryResources() for small templates written by the
// test, UseGameResources() for the game's own resources/ folder. At the end every open window is closed (so its bus
// listeners go) before the scene is cleared. Frame() runs one frame of what the windows depend on: the economy's step,
// the scene's updates (the windows' own), the routines, the tweens, the UI events.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/TweenManager.h"
#include "engine/core/Pointer.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/registration/EngineComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/boot/GameComponents.h"
#include "game/boot/Launch.h"
#include "game/data/RefDataMgr.h"
#include "game/economy/BoostMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/TutorialMgr.h"
#include "game/frame/GameContext.h"
#include "game/frame/ObjectPool.h"
#include "game/scene/CameraCtrl.h"
#include "game/ui/UIRootTwoD.h"
#include "game/ui/VornGraphicRaycaster.h"
#include "game/ui/WindowMgr.h"

namespace game::testing_ui {

inline constexpr float kFrame = 1.0f / 60.0f;

class UiGameWorld : public ::testing::Test {
protected:
  UiGameWorld() {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Current());
    RegisterGameComponents(engine::ComponentRegistry::Current());
    engine::Scene::SetActive(&m_scene);
    engine::Canvas::SetScreenSize(engine::Canvas::DefaultReferenceResolution);
    engine::PointerInput::Clear();
    engine::PrefStore::SetCurrent(m_prefs.get());
  }
  // The end of the run, as the game's own: open windows close (their bus listeners go), the scene goes, then
  // the game's managers (the rest of the run goes with the test main's context).
  ~UiGameWorld() override {
    const std::vector<std::string> open = WindowMgr::Instance().OpenList();
    for (const std::string& name : open) {
      WindowMgr::Instance().CloseWindow(name);
    }
    m_scene.Clear();
    GameContext::Current().Clear();
  }

  // Templates written by the test: AddFile("ui/Win_ProbeA.json", "...") before the window is asked for.
  engine::MemoryFileSystem& UseMemoryResources() {
    auto files = std::make_unique<engine::MemoryFileSystem>();
    m_memoryFiles = files.get();
    m_store = std::make_unique<engine::ResourceStore>(std::move(files));
    engine::ResourceStore::SetActive(m_store.get());
    return *m_memoryFiles;
  }
  // The game's own resources, with the reference tables loaded and the economy started.
  void UseGameResources() {
    const char* source = std::getenv("MILLSTONE_SOURCE_DIR"); // set by CTest
    m_store = std::make_unique<engine::ResourceStore>(source != nullptr ? std::filesystem::path(source) / "resources"
                                                                        : engine::ResourceStore::DefaultRoot());
    engine::ResourceStore::SetActive(m_store.get());
    RefDataMgr::Instance().InitBasic();
  }
  // The game's start-up (Launch): every manager's Init in its order, then the map views and the camera.
  static void StartEconomy() {
    Launch::InitLogic();
    Launch::InitView();
  }

  // The UI root with its four panel canvases, as the start scene has it.
  UIRootTwoD& MakeRoot(const std::string& name = "UIRoot") {
    engine::GameObject& root = m_scene.CreateGameObject(name);
    root.SetActive(false);
    const char* panels[] = {"NormalPanel", "ModalPanel", "TipsPanel", "SystemPanel"};
    for (int i = 0; i < 4; ++i) {
      engine::GameObject& panel = engine::CreateUiObject(panels[i], &root.transform());
      auto& canvas = panel.AddComponent<engine::Canvas>();
      canvas.SetSortOrder(i * 10);
      canvas.SetScaleMode(engine::CanvasScaleMode::FitInside);
      panel.AddComponent<VornGraphicRaycaster>();
    }
    UIRootTwoD& component = root.AddComponent<UIRootTwoD>();
    root.SetActive(true);
    return component;
  }

  // One frame: the economy's step, the windows' updates, routines, tweens (scaled and unscaled), UI events.
  void Frame(float dt = kFrame) {
    engine::Time::Advance(dt);
    engine::PointerInput::Clear();
    BoostMgr::Instance().Update();
    MapMgr::Instance().Update();
    m_scene.RunUpdates();
    engine::RoutineHost::ResumeAllHosts();
    engine::TweenManager::Default().Advance(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
    m_scene.ProcessDestroys();
  }
  void RunFor(float seconds, float dt = kFrame) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) {
      Frame(dt);
    }
  }
  // A press and release at the centre of the window's element at path, through the event system.
  bool Tap(std::string_view window, std::string_view path) {
    WindowMgr::InstallElementLocator();
    const auto at = engine::PointerInput::Locate(window, path);
    engine::PointerInput::SetElementLocator(nullptr);
    if (!at) {
      return false;
    }
    engine::Time::Advance(0); // a frame of its own: the event system handles each frame's events once
    engine::PointerInput::Clear();
    engine::PointerInput::Push({engine::PointerEvent::Kind::Down, *at});
    engine::PointerInput::Push({engine::PointerEvent::Kind::Up, *at});
    m_events.Process();
    return true;
  }

  engine::Scene m_scene;
  std::unique_ptr<engine::PrefStore> m_prefs = engine::PrefStore::InMemory();
  std::unique_ptr<engine::ResourceStore> m_store;
  engine::MemoryFileSystem* m_memoryFiles = nullptr;
  engine::EventSystem m_events;
};

} // namespace game::testing_ui
