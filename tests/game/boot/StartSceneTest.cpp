// The repository's start scene builds cleanly with every component it names, and carries Launch; the
// culture start-up sets.
#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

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
  engine::GameObject* main = scene.FindRoot("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main->GetComponent<Launch>(), nullptr);
  scene.Clear();
  engine::Scene::SetActive(nullptr);
}

TEST(CultureTest, StartUpMakesEnUsTheLocaleOfCAndCppOrKeepsTheClassicOneWithAWarning) {
  bool installed = true;
  try {
    (void)std::locale("en_US.UTF-8");
  } catch (const std::runtime_error&) {
    installed = false; // scripts/install-deps.sh generates it
  }
  engine::LogCapture log;
  const std::string name = Launch::SetCulture();
  EXPECT_EQ(name, std::locale().name());
  EXPECT_EQ(name, installed ? "en_US.UTF-8" : "C");
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), name);
  EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "no en_US.UTF-8 locale"), !installed);
  std::locale::global(std::locale::classic());
}

} // namespace
} // namespace game
