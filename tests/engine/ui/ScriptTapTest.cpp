// An input script's taps and drags reach widgets through the event system in a real runtime frame, as
// a finger's would: the runtime gathers the frame's pointer events, then the event system handles them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/core/Pointer.h"
#include "engine/platform/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ElementLocator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Runs a headless Runtime for 40 frames over one canvas, fed by a three-command script in a folder
// named after the process. The button and the panel behind it append to one log, whose order and
// counts tell which widget each command reached. The tap by path becomes a point through the
// element locator, while the other two commands give coordinates.
TEST(ScriptTapTest, ScriptedTapsAndDragsReachWidgets) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("millstone-script-tap-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the Runtime gets its path.
  std::ofstream(dir / "script.txt") << "0.1 tap Hud Panel/Buy\n0.2 tap-at 10 10\n0.3 drag 270 900 270 600 0.2\n";
  HostOptions options;
  options.headless = true;
  options.savePath = (dir / "prefs.db").string();
  options.scriptPath = (dir / "script.txt").string();
  std::vector<std::string> log;
  {
    Runtime runtime(options);
    EventSystem events;
    runtime.AddSystem(FramePhase::PlatformEvents, [&] { events.Process(); });

    GameObject& hud = CreateUiObject("Hud");
    hud.AddComponent<Canvas>();
    hud.AddComponent<GraphicRaycaster>();
    GameObject& panel = CreateUiObject("Panel", &hud.transform());
    panel.GetComponent<RectTransform>()->Stretch();
    panel.AddComponent<Image>();
    panel.AddComponent<EventTrigger>().AddListener(PointerEventKind::Drag,
                                                   [&](const PointerEventData&) { log.push_back("drag"); });
    GameObject& buy = CreateUiObject("Buy", &panel.transform());
    auto* rect = buy.GetComponent<RectTransform>();
    // On a 540 by 960 canvas this spans x 170 to 370 and y 440 to 520, clear of the tap at (10,
    // 10) and of the drag from y 900 to 600.
    rect->SetSizeDelta({200, 80}); // centred on the screen
    buy.AddComponent<Image>();
    buy.AddComponent<Button>().AddListener([&] { log.push_back("buy"); });
    PointerInput::SetElementLocator([&](std::string_view window, std::string_view path) -> std::optional<glm::vec2> {
      return window == "Hud" ? ElementCentre(hud.transform(), path) : std::nullopt;
    });

    for (int frame = 0; frame < 40; ++frame) {
      runtime.Frame(1.0f / 60.0f);
    }
    // The locator refers to hud and is set globally, so it is cleared before this scope ends.
    PointerInput::SetElementLocator(nullptr);
  }
  std::filesystem::remove_all(dir);
  // front() needs a non-empty log. The folder is already removed, so stopping here leaves no files
  // behind.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "buy") << "the tap at the button's centre clicks it; the tap in the corner does not";
  EXPECT_EQ(std::count(log.begin(), log.end(), "buy"), 1);
  EXPECT_GE(std::count(log.begin(), log.end(), "drag"), 2) << "a drag moves over several frames";
}

} // namespace
} // namespace engine
