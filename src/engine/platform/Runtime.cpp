#include "engine/platform/Runtime.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/Pointer.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/platform/DefaultPaths.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/QuitSignals.h"
#include "engine/prefs/CrashCopy.h"
#include "engine/prefs/PrefStore.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Analytics.h"
#include "engine/services/Social.h"
#include "engine/services/TestAdNetwork.h"

namespace engine {

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The run's name in the analytics lines: its UTC start and its seed ("20251218T120000Z-1").
std::string SessionName(std::uint32_t seed) {
  const std::time_t start = Clock::UtcNow().time_since_epoch().count();
  std::tm utc{};
  gmtime_r(&start, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return std::string(text) + "-" + std::to_string(seed);
}

} // namespace

Runtime::Runtime(HostOptions options) : m_options(std::move(options)), m_loop(m_scene) {
  // From the first moment the store exists, a quit signal must end the run through the quit path.
  QuitSignals::Install();
  if (!m_options.logPath.empty()) {
    m_logFile = std::make_unique<FileLogSink>(m_options.logPath);
  }
  // The run's state in the engine context, in the order it is built (it goes in the reverse order): the
  // clock, the random source, the device, pointer input, analytics, the store, the scene. The app builds the
  // resources, the UI and the game on top (GameSession).
  Time::Reset();
  Random::Seed(m_options.seed);
  DeviceInfo::SetLanguageOverride(m_options.language);
  PointerInput::Clear();
  const std::string savePath =
      m_options.savePath.empty()
          ? DefaultPaths::SaveFile(m_options.organization, m_options.application, m_options.fallbackSaveFile)
          : m_options.savePath;
  Analytics::Open(m_options.analyticsPath.empty() ? Analytics::DefaultPathBeside(savePath) : m_options.analyticsPath,
                  SessionName(m_options.seed));
  AdNetwork::Install(std::make_unique<TestAdNetwork>(m_options.ads, m_options.seed));
  m_prefs = PrefStore::OpenFile(savePath);
  // The unsaved progress of a run that crashed comes back before anything reads the store.
  CrashCopy::Recover(*m_prefs);
  PrefStore::SetCurrent(m_prefs.get());
  Scene::SetActive(&m_scene);

  if (!m_options.scriptPath.empty()) {
    const std::optional<std::string> text = ReadFile(m_options.scriptPath);
    if (!text) {
      Log::Error("Cannot read the input script " + m_options.scriptPath);
      m_ok = false;
    } else {
      ScriptParseResult parsed = ParseInputScript(*text);
      if (!parsed.Ok()) {
        Log::Error(m_options.scriptPath + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error);
        m_ok = false;
      }
      m_script = std::move(parsed.commands);
    }
  }
  m_pointerEvents.reserve(64);
  m_loop.AddSystem(FramePhase::PlatformEvents, [this] { PlatformEvents(); });
}

Runtime::~Runtime() {
  CrashCopy::Disarm();
  AdNetwork::Install(nullptr); // its thread ends before the scene its overlay lives in
  m_scene.Clear();
  Scene::SetActive(nullptr);
  PrefStore::SetCurrent(nullptr);
  Analytics::Close();
}

bool Runtime::Frame(float unscaledDeltaTime) {
  if (m_quit) {
    return false;
  }
  if (AdNetwork::Current().Covering()) {
    m_loop.RunCoveredFrame(unscaledDeltaTime);
  } else {
    m_loop.RunFrame(unscaledDeltaTime);
  }
  if (!m_pendingScreenshots.empty()) {
    TakePendingScreenshots(); // after the Render phase: the frame just drawn
  }
  if (m_options.seconds && Time::GameTime() + 1e-9 >= *m_options.seconds) {
    m_quitRequested = true;
  }
  Autosave();
  if (m_quitRequested) {
    Quit();
  }
  // A whole frame's changes, ready for a crash handler to write (CrashCopy.h).
  CrashCopy::Refresh(*m_prefs);
  return !m_quit;
}

void Runtime::PostAppEvent(AppEvent event) { m_appEvents.push_back(event); }

void Runtime::PlatformEvents() {
  PointerInput::Clear();
  for (const PointerEvent& event : m_pointerEvents) {
    PointerInput::Push(event);
  }
  m_pointerEvents.clear();
  if (QuitSignals::Received()) {
    m_quitRequested = true;
  }
  for (AppEvent event : m_appEvents) {
    Deliver(event);
  }
  m_appEvents.clear();
  TickAdNetwork();
  Social::Tick();
  RunScript();
}

void Runtime::TickAdNetwork() {
  AdNetwork& network = AdNetwork::Current();
  if (network.Covering() && !m_covered) {
    m_covered = true;
    m_scene.SendApplicationFocus(false);
    m_scene.SendApplicationPause(true);
  } else if (!network.Covering() && m_covered) {
    m_covered = false;
    m_scene.SendApplicationPause(false);
    m_scene.SendApplicationFocus(true);
  }
  if (m_covered) {
    m_coveredTime += Time::UnscaledDeltaTime();
  }
  network.Tick();
}

double Runtime::ScriptTime() const { return Time::GameTime() + m_coveredTime; }

void Runtime::RunScript() {
  AdvanceDrag();
  while (m_nextCommand < m_script.size() && m_script[m_nextCommand].time <= ScriptTime() + 1e-9) {
    Execute(m_script[m_nextCommand]);
    ++m_nextCommand;
  }
}

void Runtime::Execute(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  auto point = [&](size_t index) { return glm::vec2(command.numbers[index], command.numbers[index + 1]); };
  auto push = [](PointerEvent::Kind kind, glm::vec2 position) { PointerInput::Push({kind, position, 0}); };
  switch (command.kind) {
  case Kind::Tap: {
    const std::optional<glm::vec2> centre = PointerInput::Locate(command.words[0], command.words[1]);
    if (!centre) {
      Log::Error("Script line " + std::to_string(command.line) + ": no element '" + command.words[1] +
                 "' in the window '" + command.words[0] + "' to tap");
      return;
    }
    push(PointerEvent::Kind::Down, *centre);
    push(PointerEvent::Kind::Up, *centre);
    return;
  }
  case Kind::TapAt:
    push(PointerEvent::Kind::Down, point(0));
    push(PointerEvent::Kind::Up, point(0));
    return;
  case Kind::Down: push(PointerEvent::Kind::Down, point(0)); return;
  case Kind::Move: push(PointerEvent::Kind::Move, point(0)); return;
  case Kind::Up: push(PointerEvent::Kind::Up, point(0)); return;
  case Kind::Drag:
    m_drag = {point(0), point(2), ScriptTime(), command.numbers[4], true};
    push(PointerEvent::Kind::Down, m_drag.from);
    return;
  case Kind::FocusLost: Deliver(AppEvent::FocusLost); return;
  case Kind::FocusGained: Deliver(AppEvent::FocusGained); return;
  case Kind::Pause: Deliver(AppEvent::Pause); return;
  case Kind::Resume: Deliver(AppEvent::Resume); return;
  case Kind::Back: Deliver(AppEvent::Back); return;
  case Kind::Screenshot: m_pendingScreenshots.push_back(command.words[0]); return;
  case Kind::Open:
    if (!m_windowOpener || !m_windowOpener(command.words[0])) {
      Log::Error("Script line " + std::to_string(command.line) + ": no window '" + command.words[0] + "' to open");
    }
    return;
  case Kind::Quit: m_quitRequested = true; return;
  }
}

void Runtime::AdvanceDrag() {
  if (!m_drag.active) {
    return;
  }
  const double elapsed = ScriptTime() - m_drag.start;
  if (elapsed + 1e-9 >= m_drag.duration) {
    PointerInput::Push({PointerEvent::Kind::Move, m_drag.to, 0});
    PointerInput::Push({PointerEvent::Kind::Up, m_drag.to, 0});
    m_drag.active = false;
    return;
  }
  const float t = static_cast<float>(elapsed / m_drag.duration);
  PointerInput::Push({PointerEvent::Kind::Move, m_drag.from + (m_drag.to - m_drag.from) * t, 0});
}

void Runtime::Deliver(AppEvent event) {
  switch (event) {
  case AppEvent::FocusLost: m_scene.SendApplicationFocus(false); break;
  case AppEvent::FocusGained: m_scene.SendApplicationFocus(true); break;
  case AppEvent::Pause: m_scene.SendApplicationPause(true); break;
  case AppEvent::Resume: m_scene.SendApplicationPause(false); break;
  case AppEvent::Back:
    if (AdNetwork::Current().CloseAdvert()) {
      break;
    }
    if (m_backHandler) {
      m_backHandler();
    }
    break;
  case AppEvent::Quit: m_quitRequested = true; break;
  }
}

void Runtime::Autosave() {
  // A desktop session may never lose focus; without this a crash or a power cut would lose all of it.
  if (m_options.autosaveSeconds <= 0 || !m_prefs->HasUnsavedChanges() ||
      Time::RealTime() - m_lastSaveRealTime < m_options.autosaveSeconds) {
    return;
  }
  m_lastSaveRealTime = Time::RealTime();
  Analytics::Flush();
  if (m_prefs->Save()) {
    Log::Debug("Autosave: progress saved to " + m_prefs->Path());
  } else {
    Log::Warning("Autosave failed; the changes stay in memory and the next save tries again");
  }
}

void Runtime::TakePendingScreenshots() {
  for (const std::string& path : m_pendingScreenshots) {
    if (!m_screenshotter) {
      Log::Warning("Cannot take the screenshot " + path +
                   ": the headless host draws nothing (run the window host; SDL_VIDEODRIVER=offscreen needs no "
                   "display)");
    } else if (m_screenshotter(path)) {
      Log::Info("Screenshot written to " + path);
    }
  }
  m_pendingScreenshots.clear();
}

void Runtime::Quit() {
  if (!m_options.screenshotPath.empty()) {
    m_pendingScreenshots.push_back(m_options.screenshotPath);
  }
  TakePendingScreenshots();
  m_scene.SendApplicationQuit();
  m_savedAtQuit = m_prefs->Save();
  Analytics::Flush();
  if (m_savedAtQuit) {
    Log::Info("Quit after " + std::to_string(Time::FrameCount()) + " frames; progress saved to " + m_prefs->Path());
  } else {
    Log::Error("Could not save the preferences at quit: " + m_prefs->Path());
  }
  m_quit = true;
}

} // namespace engine
