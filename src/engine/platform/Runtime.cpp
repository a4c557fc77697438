#include "engine/platform/Runtime.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Pointer.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SideFile.h"
#include "engine/core/Time.h"
#include "engine/platform/DefaultPaths.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/QuitSignals.h"
#include "engine/prefs/CrashCopy.h"
#include "engine/prefs/PrefStore.h"
#include "engine/resources/LoadFailures.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Analytics.h"
#include "engine/services/Social.h"
#include "engine/services/TestAdNetwork.h"

namespace engine {

namespace {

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
  if (m_options.clockStart) {
    Clock::SetFixed(Clock::TimePoint(std::chrono::seconds(*m_options.clockStart)));
  }
  if (m_options.clockOffsetMinutes) {
    Clock::SetLocalOffset(std::chrono::minutes(*m_options.clockOffsetMinutes));
  }
  Random::Seed(m_options.seed);
  FrameLoop::SetFramesDrawn(!m_options.headless); // no window: what only shows is skipped
  DeviceInfo::SetLanguageOverride(m_options.language);
  PointerInput::Clear();
  const std::string savePath =
      m_options.savePath.empty()
          ? DefaultPaths::SaveFile(m_options.organization, m_options.application, m_options.fallbackSaveFile)
          : m_options.savePath;
  m_prefs = PrefStore::OpenFile(savePath, PrefStore::Lock::Exclusive);
  if (!m_prefs->Usable()) {
    m_ok = false; // the store said why; the run does not start, and nothing is written beside it
  } else {
    Analytics::Open(m_options.analyticsPath.empty() ? Analytics::DefaultPathBeside(savePath) : m_options.analyticsPath,
                    SessionName(m_options.seed));
    AdNetwork::Install(std::make_unique<TestAdNetwork>(m_options.ads, m_options.seed));
    // The unsaved progress of a run that crashed comes back before anything reads the store.
    CrashCopy::Recover(*m_prefs);
  }
  PrefStore::SetCurrent(m_prefs.get());
  Scene::SetActive(&m_scene);

  if (!m_options.scriptPath.empty()) {
    const SideFile::Result read = SideFile::Read(m_options.scriptPath, kMaxInputScriptBytes);
    if (!read.Ok()) {
      Log::Error("Cannot read the input script " + m_options.scriptPath + ": it " + read.reason);
      m_ok = false;
    } else {
      ScriptParseResult parsed = ParseInputScript(read.text);
      if (!parsed.Ok()) {
        Log::Error(m_options.scriptPath + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error);
        m_ok = false;
      }
      m_script = std::move(parsed.commands);
    }
  }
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
  if (m_options.fixedFrames) {
    unscaledDeltaTime = m_options.fixedDeltaTime;
  }
  if (AdNetwork::Current().Covering()) {
    m_loop.RunCoveredFrame(unscaledDeltaTime);
  } else {
    m_loop.RunFrame(unscaledDeltaTime);
  }
  PointerInput::Clear(); // the frame has read its pointer events; the host writes the next frame's
  if (!m_pendingScreenshots.empty()) {
    TakePendingScreenshots(); // after the Render phase: the frame just drawn
  }
  if (!m_startChecked) {
    m_startChecked = true;
    if (EndFailedStart()) {
      return false;
    }
  }
  if (m_options.clockStart) {
    FollowClock();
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
  // The host's pointer events are already in the frame's buffer; the script's follow them (RunScript).
  m_hostPointerCount = PointerInput::Pending().size();
  if (m_recorder != nullptr) {
    m_hostApp = m_appEvents;
  }
  if (QuitSignals::Received()) {
    m_quitRequested = true;
  }
  for (AppEvent event : m_appEvents) {
    Deliver(event);
  }
  m_appEvents.clear();
  TickAdNetwork();
  Social::Tick();
  if (m_recorder != nullptr) {
    RecordHostInput(); // on the clock RunScript reads: after the advert's covered time has grown
  }
  RunScript();
}

void Runtime::RecordHostInput() {
  using Kind = ScriptCommand::Kind;
  for (const PointerEvent& event : PointerInput::Pending().first(m_hostPointerCount)) {
    RecordPointer(event);
  }
  for (const AppEvent event : m_hostApp) {
    switch (event) {
    case AppEvent::FocusLost: Record(Kind::FocusLost); break;
    case AppEvent::FocusGained: Record(Kind::FocusGained); break;
    case AppEvent::Pause: Record(Kind::Pause); break;
    case AppEvent::Resume: Record(Kind::Resume); break;
    case AppEvent::Back: Record(Kind::Back); break;
    case AppEvent::Quit: break; // the quit is written when it happens (Quit)
    }
  }
  m_hostApp.clear();
}

void Runtime::Record(ScriptCommand::Kind kind, std::vector<float> numbers) {
  if (m_recorder == nullptr) {
    return;
  }
  ScriptCommand command;
  command.kind = kind;
  command.time = ScriptTime();
  command.numbers = std::move(numbers);
  m_recorder->Record(command);
}

void Runtime::Push(const PointerEvent& event) {
  PointerInput::Push(event);
  RecordPointer(event);
}

void Runtime::RecordPointer(const PointerEvent& event) {
  if (m_recorder == nullptr || event.pointerId != 0) {
    return;
  }
  using Kind = ScriptCommand::Kind;
  const Kind kind = event.kind == PointerEvent::Kind::Down   ? Kind::Down
                    : event.kind == PointerEvent::Kind::Move ? Kind::Move
                                                             : Kind::Up;
  Record(kind, {event.position.x, event.position.y});
}

void Runtime::FollowClock() {
  // Whole seconds of the script clock since the start, so a replay reads the same dates in the same frames.
  const auto elapsed = static_cast<std::int64_t>(std::floor(ScriptTime()));
  Clock::SetFixed(Clock::TimePoint(std::chrono::seconds(*m_options.clockStart + elapsed)));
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
  if (!m_posted.empty()) {
    m_running.swap(m_posted); // a command may post the next one
    for (const ScriptCommand& command : m_running) {
      Execute(command);
    }
    m_running.clear();
  }
}

void Runtime::Execute(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  auto point = [&](size_t index) { return glm::vec2(command.numbers[index], command.numbers[index + 1]); };
  auto push = [this](PointerEvent::Kind kind, glm::vec2 position) { Push({kind, position, 0}); };
  switch (command.kind) {
  case Kind::Tap: {
    const std::optional<glm::vec2> centre = PointerInput::Locate(command.words[0], command.words[1]);
    if (!centre) {
      Log::Error("Script line " + std::to_string(command.line) + ": no element '" + Log::Excerpt(command.words[1]) +
                 "' in the window '" + Log::Excerpt(command.words[0]) + "' to tap");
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
  case Kind::FocusLost:
    Record(command.kind);
    Deliver(AppEvent::FocusLost);
    return;
  case Kind::FocusGained:
    Record(command.kind);
    Deliver(AppEvent::FocusGained);
    return;
  case Kind::Pause:
    Record(command.kind);
    Deliver(AppEvent::Pause);
    return;
  case Kind::Resume:
    Record(command.kind);
    Deliver(AppEvent::Resume);
    return;
  case Kind::Back:
    Record(command.kind);
    Deliver(AppEvent::Back);
    return;
  case Kind::Screenshot: m_pendingScreenshots.push_back(command.words[0]); return;
  case Kind::Open:
    if (!m_windowOpener || !m_windowOpener(command.words[0])) {
      Log::Error("Script line " + std::to_string(command.line) + ": no window '" + Log::Excerpt(command.words[0]) +
                 "' to open");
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
    Push({PointerEvent::Kind::Move, m_drag.to, 0});
    Push({PointerEvent::Kind::Up, m_drag.to, 0});
    m_drag.active = false;
    return;
  }
  const float t = static_cast<float>(elapsed / m_drag.duration);
  Push({PointerEvent::Kind::Move, m_drag.from + (m_drag.to - m_drag.from) * t, 0});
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
  // A desktop session may never lose focus, and a crash or a power cut must not cost more than the last
  // moments: changed progress is committed within autosaveSeconds of the change. A frame in which nothing
  // changed does no I/O.
  if (m_options.autosaveSeconds <= 0) {
    return;
  }
  if (!m_prefs->HasUnsavedChanges()) {
    m_changedSince.reset();
    return;
  }
  const double now = Time::RealTime();
  const double frame = Time::UnscaledDeltaTime();
  if (!m_changedSince) {
    m_changedSince = now - frame; // the change came at some moment of this frame
  }
  // The last frame that ends before the deadline commits (the next one would end after it), unless a failed
  // save asked to wait longer.
  if (now + frame < *m_changedSince + m_options.autosaveSeconds || now < m_retryAt) {
    return;
  }
  Analytics::Flush();
  if (!m_prefs->Save(PrefStore::Sync::Background)) {
    m_retryDelay = std::min(std::max(m_retryDelay * 2, MinRetrySeconds), MaxRetrySeconds);
    m_retryAt = now + m_retryDelay;
    if (!m_autosaveFailing) {
      Log::Warning("Autosave failed; the changes stay in memory and the next save tries again");
      m_autosaveFailing = true;
    }
    return;
  }
  m_changedSince.reset();
  m_retryDelay = 0;
  m_retryAt = 0;
  m_autosaveFailing = false;
  Log::Debug("Autosave: progress saved to " + m_prefs->Path());
  if (now - m_lastBackup >= BackupIntervalSeconds) {
    m_lastBackup = now;
    (void)m_prefs->Backup(); // logs when it cannot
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

bool Runtime::EndFailedStart() {
  const std::vector<std::string>& failures = LoadFailures::Notes();
  if (failures.empty()) {
    return false;
  }
  Log::Error("The game cannot start: " + failures.front() + ". Nothing was saved.");
  m_startFailed = true;
  m_quit = true;
  return true;
}

void Runtime::Quit() {
  if (!m_options.screenshotPath.empty()) {
    m_pendingScreenshots.push_back(m_options.screenshotPath);
  }
  TakePendingScreenshots();
  if (m_recorder != nullptr) {
    Record(ScriptCommand::Kind::Quit);
    m_recorder->Flush();
  }
  m_scene.SendApplicationQuit();
  m_savedAtQuit = m_prefs->Save();
  Analytics::Flush();
  if (m_savedAtQuit) {
    (void)m_prefs->Backup(); // logs when it cannot
    Log::Info("Quit after " + std::to_string(Time::FrameCount()) + " frames; progress saved to " + m_prefs->Path());
  } else {
    Log::Error("Could not save the preferences at quit: " + m_prefs->Path());
  }
  m_quit = true;
}

} // namespace engine
