// The game state switch and the scene switch behind the loading state.
#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/ResourceFileSystem.h"
#include "engine/resources/ResourceStore.h"
#include "game/boot/GameStateMgr.h"
#include "game/boot/LoadSceneMgr.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/Send.h"

namespace game {
namespace {

// Checks the game state switch and the loading state that carries a scene change over several
// frames. The fixture puts an in-memory store with a single scene, Next, and an empty scene of its
// own in place as the active ones. LoadScene enters the loading state at once, the frame loop then
// applies the load, and a routine moves on to the requested state. The state manager is reached
// through Instance() and is not reset by the fixture.
class GameStateTest : public testing::Test {
protected:
  GameStateTest() : m_loop(m_scene) {
    auto files = std::make_unique<engine::MemoryFileSystem>();
    files->Add("scenes/Next.json", R"([{"name": "NextRoot"}])");
    m_store = std::make_unique<engine::ResourceStore>(std::move(files));
    engine::ResourceStore::SetActive(m_store.get());
    m_store->InstallSceneLoader();
    engine::Scene::SetActive(&m_scene);
  }
  ~GameStateTest() override {
    // The objects go first, while scene and store are still the active ones; the members
    // themselves are destroyed after this body.
    m_scene.Clear();
    engine::Scene::SetActive(nullptr);
    engine::ResourceStore::SetActive(nullptr);
  }

  std::unique_ptr<engine::ResourceStore> m_store;
  engine::Scene m_scene;
  // Built on m_scene, so it has to stay declared after it: members are constructed in order and
  // destroyed in reverse.
  engine::FrameLoop m_loop;
};

TEST_F(GameStateTest, SwitchingToTheSameStateIsReportedAndDoneAgain) {
  GameStateMgr& states = GameStateMgr::Instance();
  // Makes Main the current state whatever ran before. The capture starts afterwards, so the
  // messages checked belong to the repeated switch.
  states.SwitchState(GameState::Main);
  engine::LogCapture log;
  states.SwitchState(GameState::Main);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The Same State, Please Check Code"));
  EXPECT_TRUE(log.Contains("open window fail window is null MainWindow")) << "the main window is opened again";
  EXPECT_EQ(states.PreState(), GameState::Main);
}

TEST_F(GameStateTest, UnknownStateIsReportedByNumber) {
  engine::LogCapture log;
  GameStateMgr::Instance().SwitchState(static_cast<GameState>(9));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Undefined:9"));
}

struct ProgressProbe {
  std::vector<float> seen;
  void OnLoadingProgress(const MsgArgs& _objs) { seen.push_back(_objs.Get<float>(0)); }
};

TEST_F(GameStateTest, SceneLoadOverFramesReportsProgressThenSwitches) {
  m_scene.CreateGameObject("OldRoot");
  // In the game the routine host sits on Launch's object, which survives scene loads.
  m_scene.DontDestroyOnLoad(CoDelegator::Instance().gameObject());
  ProgressProbe probe;
  Send::RegisterMsg(SendType::LoadingProgress, {&probe, &ProgressProbe::OnLoadingProgress});
  LoadSceneMgr::Instance().LoadScene("Next", GameState::GameOver, false);
  EXPECT_EQ(GameStateMgr::Instance().CurState(), GameState::Loading);
  m_loop.RunFrame(1.0f / 60.0f); // still 0 in this frame's routines; the load is applied at its end
  m_loop.RunFrame(1.0f / 60.0f); // done: the routine switches
  // The probe is a local, so its handler has to be taken out, with the same object and method
  // pair, before the test returns.
  Send::UnregisterMsg(SendType::LoadingProgress, {&probe, &ProgressProbe::OnLoadingProgress});
  EXPECT_EQ(probe.seen, (std::vector<float>{0.0f, 0.0f})) << "at the start, and in the frame before the load";
  EXPECT_EQ(GameStateMgr::Instance().CurState(), GameState::GameOver);
  EXPECT_NE(m_scene.FindRoot("NextRoot"), nullptr);
  EXPECT_EQ(m_scene.FindRoot("OldRoot"), nullptr);
}

} // namespace
} // namespace game
