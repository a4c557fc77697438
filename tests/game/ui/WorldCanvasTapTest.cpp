// An input script taps a control on a map's world-space canvas through the game's locator, in real runtime
// frames: "tap Map_1 PATH" names the map's root object, the tap lands where the main camera shows the
// button, and the event system clicks it. Once a screen-space curtain covers the button, the same tap finds
// no element and is logged as such.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Runtime.h"
#include "engine/registration/EngineComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceFileSystem.h"
#include "engine/resources/ResourceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/frame/GameContext.h"
#include "game/ui/WindowMgr.h"

namespace game {
namespace {

// The main camera 10 units in front of the map; Map_1's factory sign is a 2x1 world-unit canvas at the
// origin with its unlock button on the left half; the curtain is a full-screen panel, hidden at first.
constexpr const char* kScene = R"([
  { "name": "Main Camera", "tag": "MainCamera", "transform": { "position": [0, 0, -10] },
    "components": [ { "type": "Camera" } ] },
  { "name": "Map_1", "children": [
      { "name": "Underground", "children": [
          { "name": "FactoryUI", "transform": { "scale": 0.01 }, "components": [
              { "type": "RectTransform", "sizeDelta": [200, 100] },
              { "type": "Canvas", "renderMode": "WorldSpace" }, { "type": "GraphicRaycaster" } ],
            "children": [
              { "name": "Unlock", "components": [
                  { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ],
                "children": [
                  { "name": "Button", "components": [
                      { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0] },
                      { "type": "Image" }, { "type": "Button" } ] } ] } ] } ] } ] },
  { "name": "Curtain", "active": false, "components": [
      { "type": "RectTransform" }, { "type": "Canvas" }, { "type": "GraphicRaycaster" } ],
    "children": [
      { "name": "Cloth", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "Image" } ] } ] }
])";

constexpr std::string_view kButton = "Underground/FactoryUI/Unlock/Button";

TEST(WorldCanvasTapTest, AScriptedTapClicksAMapButtonUntilSomethingCoversIt) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("millstone-world-tap-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "script.txt") << "0.1 tap Map_1 " << kButton << "\n0.3 tap Map_1 " << kButton << "\n";
  engine::HostOptions options;
  options.headless = true;
  options.savePath = (dir / "prefs.db").string();
  options.scriptPath = (dir / "script.txt").string();
  engine::LogCapture captured;
  int clicks = 0;
  {
    engine::Runtime runtime(options);
    engine::RegisterEngineComponents(engine::ComponentRegistry::Current());
    auto files = std::make_unique<engine::MemoryFileSystem>();
    files->Add("scenes/Tiny.json", kScene);
    engine::ResourceStore store(std::move(files));
    ASSERT_TRUE(store.LoadScene(engine::Scene::Active(), "Tiny"));
    engine::EventSystem events;
    runtime.AddSystem(engine::FramePhase::PlatformEvents, [&] { events.Process(); });
    WindowMgr::InstallElementLocator();

    engine::GameObject* map = engine::Scene::Active().FindRoot("Map_1");
    ASSERT_NE(map, nullptr);
    map->transform().Find(kButton)->gameObject().GetComponent<engine::Button>()->AddListener([&] { ++clicks; });
    while (engine::Time::GameTime() < 0.2) {
      runtime.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(clicks, 1) << "the first tap clicks the button";
    engine::Scene::Active().FindRoot("Curtain")->SetActive(true);
    while (engine::Time::GameTime() < 0.4) {
      runtime.Frame(1.0f / 60.0f);
    }
    engine::PointerInput::SetElementLocator(nullptr);
    engine::Scene::Active().Clear();
  }
  GameContext::Current().Clear();
  std::filesystem::remove_all(dir);
  EXPECT_EQ(clicks, 1) << "the curtain takes the second tap";
  EXPECT_EQ(captured.Count("Script line 2: no element 'Underground/FactoryUI/Unlock/Button' in the window 'Map_1' "
                           "to tap"),
            1);
  EXPECT_EQ(captured.Lines().size(), 1u) << "nothing else was logged";
}

} // namespace
} // namespace game
