// The repository's start scene builds cleanly with every component it names, and carries Launch.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/registration/EngineComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "game/boot/GameComponents.h"
#include "game/boot/Launch.h"

namespace game {
namespace {

// Builds the Start scene from the source tree's resources and fails on any message of level
// Warning or higher. Both component registrations come before the load, because the scene file
// names its components and the registry has to know them by then.
TEST(StartSceneTest, BuildsWithoutComplaintsAndCarriesLaunch) {
  engine::RegisterEngineComponents(engine::ComponentRegistry::Current());
  RegisterGameComponents(engine::ComponentRegistry::Current());
  engine::ResourceStore store(std::filesystem::path(std::getenv("MILLSTONE_SOURCE_DIR")) / "resources");
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  store.InstallSceneLoader();
  engine::LogCapture log;
  ASSERT_TRUE(scene.LoadSceneNow("Start"));
  for (const auto& line : log.Lines()) {
    EXPECT_LT(line.level, engine::LogLevel::Warning) << line.message;
  }
  // A quiet log alone would not show that the scene has its entry object, so Main and its Launch
  // component are looked up as well.
  engine::GameObject* main = scene.FindRoot("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main->GetComponent<Launch>(), nullptr);
  scene.Clear();
  engine::Scene::SetActive(nullptr);
}

} // namespace
} // namespace game
