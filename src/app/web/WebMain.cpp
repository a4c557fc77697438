// The game in a browser page (scripts/web.sh builds it). The progress folder is read from the browser's
// storage first; then one run of the game starts on the page's canvas and lives as long as the page.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/SaveTool.h"
#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/core/Time.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/WebHost.h"
#include "engine/prefs/PrefStore.h"
#include "game/ui/WindowMgr.h"

namespace {

constexpr const char* kSaveFolder = "/progress";
constexpr const char* kDataFolder = "/resources"; // packaged with the page

// The run lives until the page goes.
struct WebRun {
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<millstone::GameSession> session;
  std::unique_ptr<engine::WebHost> host;
};
WebRun* g_run = nullptr;

void ShowFailure(const std::string& message) {
  engine::Log::Error(message);
  EM_ASM(
      {
        if (Module.showFailure)
          Module.showFailure(UTF8ToString($0));
      },
      message.c_str());
}

void StartGame() {
  engine::HostOptions options;
  options.windowTitle = "Millstone Mine";
  options.organization = "Millstone";
  options.application = "MillstoneMine";
  options.savePath = std::string(kSaveFolder) + "/millstone-prefs.db";
  options.dataDir = kDataFolder;
  g_run = new WebRun;
  g_run->runtime = std::make_unique<engine::Runtime>(options);
  engine::Runtime& runtime = *g_run->runtime;
  if (!runtime.Ok()) {
    ShowFailure("The game's progress cannot be used (" + runtime.prefs().OpenProblem() +
                "). Nothing was changed; the game cannot start.");
    return;
  }
  engine::WebHost::ServeRun(kDataFolder); // before the game asks for a language's font
  g_run->session = std::make_unique<millstone::GameSession>(runtime);
  if (!g_run->session->Start()) {
    ShowFailure("The game's data could not be read; the game cannot start.");
    return;
  }
  g_run->host = std::make_unique<engine::WebHost>(runtime);
  if (!g_run->host->Start()) {
    ShowFailure("This browser cannot show the game (it needs WebGL 2).");
  }
}

} // namespace

// Hooks the page's tests call (tests/web/page-test.cjs). The texts live until the next call.
extern "C" {

// The store as `millstone --dump-save` prints it.
EMSCRIPTEN_KEEPALIVE const char* millstone_dump_store() {
  static std::string dump;
  std::ostringstream out;
  std::streambuf* const console = std::cout.rdbuf(out.rdbuf());
  const int status = millstone::DumpSave(std::string(kSaveFolder) + "/millstone-prefs.db");
  std::cout.rdbuf(console);
  dump = status == 0 ? out.str() : std::string();
  return dump.c_str();
}

// Where a tap on the element at `path` of `window` lands, as "x y" in reference pixels (540 x 960 for the
// whole canvas); empty when there is no such element.
EMSCRIPTEN_KEEPALIVE const char* millstone_locate(const char* window, const char* path) {
  static std::string place;
  const std::optional<glm::vec2> centre = engine::PointerInput::Locate(window, path);
  place = centre ? std::to_string(centre->x) + " " + std::to_string(centre->y) : std::string();
  return place.c_str();
}

// 1 while the window of that name is open, else 0.
EMSCRIPTEN_KEEPALIVE int millstone_window_open(const char* window) {
  return game::WindowMgr::Instance().IsOpen(window) ? 1 : 0;
}

// Seconds of game time since the start.
EMSCRIPTEN_KEEPALIVE double millstone_game_time() { return engine::Time::GameTime(); }

} // extern "C"

int main() {
  engine::WebHost::MountSaveFolder(kSaveFolder, [](bool readable) {
    if (!readable) {
      // Nothing is written back to storage that could not be read (WebHost keeps it so): the run plays on a
      // fresh store in memory, and says so.
      engine::Log::Warning("The saved progress could not be read from this browser; this session is not kept");
    }
    StartGame();
  });
  return 0; // the page keeps running: the frames come from the browser
}
