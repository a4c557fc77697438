// Runtime: one run of the game, shared by the window host and the headless host.
//
//   engine::Runtime runtime(options);
//   if (!runtime.Ok()) return 2;           // the store or the script could not be used (logged)
//   ... the app builds the start scene ...
//   while (runtime.Frame(dt)) {}           // the host's loop
//   return runtime.ExitStatus();
//
// Contents: 1. What it owns  2. One frame  3. The store  4. Adverts  5. Replays and bots  6. Crashes
//
// 1. What it owns
//   - The run's engine context (EngineContext: time, the random source, every engine module's state), the
//     scene, the frame loop, the input queues, the preference store and the log file.
//   - From construction to destruction the runtime's context is the current one of the creating thread; a run
//     is used by that thread only, so two runs may live side by side on two threads.
//   - A host creates it, plugs engine modules into the frame loop (each module's RegisterFrameSystems,
//     Frame.h), lets the app build the start scene, and then calls Frame() with its frame time until Frame()
//     returns false. App events (from the host, the input script or a quit signal) become the scene's pause,
//     focus and quit hooks.
//
// 2. One frame
//   - In the PlatformEvents phase: quit signals, app events posted by the host, input-script commands that are
//     due (their pointer events join the host's in engine::PointerInput, the frame's one buffer, which the host
//     wrote between frames), the game-time limit. Systems the host or the app add to that phase run after
//     this, so the UI sees the frame's pointer.
//   - After the whole frame: the autosave and, if a quit was asked for, the quit: OnApplicationQuit on every
//     component, then the store is saved and backed up. Whether that last save held is the run's exit status
//     (ExitStatus), which the hosts return.
//   - A start whose resources could not be used (a file that failed to read, a table the game cannot be played
//     without; LoadFailures.h) ends after its first frame without that save, with status 2 and one line naming
//     the file.
//
// 3. The store
//   - It is opened with the instance lock: a store another game holds, a path that cannot hold a store (a
//     folder) or a store that cannot be read makes Ok() false and the run does not start.
//   - Autosave: changed preferences are committed at the last frame that ends within autosaveSeconds of real
//     time after the first change (a debounced commit; a frame in which nothing changed does no I/O). The
//     store's own thread syncs that commit to the disk (PrefStore::Sync::Background), so the frame does not
//     wait for it; the quit's save is synced before the run ends.
//   - A failed commit is tried again after a back-off of 1 s, doubling to at most 60 s (focus loss and quit
//     still save at once).
//   - Backups: after a good autosave, once BackupIntervalSeconds of real time have passed since the run's start
//     or the last such backup, and at quit, the store writes a backup generation (kept by age,
//     BackupRotation.h; none when nothing was saved since the last one).
//
// 4. Adverts
//   - The runtime installs the run's ad network (a TestAdNetwork from options().ads, seeded with the seed) and
//     ticks it first in every frame.
//   - A frame that starts while an advert covers the game is a covered frame (FrameLoop::RunCoveredFrame): the
//     game's time stands still and nothing of it runs. The first covered frame gives the scene focus loss, then
//     pause (the game saves its store on focus loss); the first frame after the advert gives resume, then
//     focus. While covered, the back key closes the advert.
//   - The input script's clock is game time plus the time adverts covered the game, so a script can tap the
//     advert ("tap Advert Close") and is unchanged for a run without adverts.
//
// 5. Replays and bots
//   - A recorder (SetInputRecorder, InputRecorder.h) sees every input the run delivers, with the script clock
//     of the frame, as input-script lines.
//   - PostCommand hands the runtime a script command to run in the next frame, after the script's own due
//     commands, exactly as if the script held it then (the balance simulator's bot plays this way, through the
//     same taps a player makes).
//   - With options().fixedFrames every frame lasts fixedDeltaTime whatever the host passes, and with
//     options().clockStart the date clock is fixed at that second plus the whole seconds of the script clock,
//     set after each frame.
//
// 6. Crashes
//   - Before anything reads the store, a crash copy the last run left beside it is applied or moved aside
//     (CrashCopy::Recover); at the end of every frame the run's crash copy is renewed when the store changed
//     (CrashCopy::Refresh; it is armed by the game through the native bridge).
//   - Analytics lines are written at the store's save moments (autosave, focus loss, quit).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/core/Scene.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/InputScript.h"

namespace engine {

class InputRecorder;
class PrefStore;

// Back is the player asking to go back one step (Escape on a desktop, the back button of a phone); the
// runtime hands it to the back handler the app installs, and does nothing without one.
enum class AppEvent { FocusLost, FocusGained, Pause, Resume, Back, Quit };

class Runtime {
public:
  // Writes a PNG of the last presented frame; false (logged) when it cannot.
  using Screenshotter = std::function<bool(const std::string& path)>;

  explicit Runtime(HostOptions options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // False when the script could not be read or parsed or the store cannot be used (logged); the run should
  // not start.
  [[nodiscard]] bool Ok() const { return m_ok; }

  [[nodiscard]] Scene& scene() { return m_scene; }
  [[nodiscard]] FrameLoop& loop() { return m_loop; }
  [[nodiscard]] PrefStore& prefs() { return *m_prefs; }
  [[nodiscard]] const HostOptions& options() const { return m_options; }
  void AddSystem(FramePhase phase, FrameLoop::System step) { m_loop.AddSystem(phase, std::move(step)); }

  // Runs one frame; false once the game has quit.
  bool Frame(float unscaledDeltaTime);

  void PostAppEvent(AppEvent event);
  // Mouse and touch from the host, between frames: straight into the next frame's buffer (engine::PointerInput),
  // which the frame reads in its PlatformEvents phase and clears at its end.
  void PostPointerEvent(const PointerEvent& event) { PointerInput::PushFromHost(event); }
  void RequestQuit() { m_quitRequested = true; }
  // What AppEvent::Back does (the game closes its top window); called in the PlatformEvents phase.
  void SetBackHandler(std::function<void()> handler) { m_backHandler = std::move(handler); }
  // What the script's `open WINDOW` does: the game opens the window of that class name; false when it has
  // no such window (the script line is then reported).
  void SetWindowOpener(std::function<bool(std::string_view)> opener) { m_windowOpener = std::move(opener); }
  [[nodiscard]] bool HasQuit() const { return m_quit; }

  // The process exit status of a run that has quit: 0 when the store was saved at quit, SaveFailedExitStatus
  // when that save failed (the changes since the last good save are lost; the log says why).
  // StartFailedExitStatus when the start could not use its resources (LoadFailures.h).
  static constexpr int SaveFailedExitStatus = 3;
  static constexpr int StartFailedExitStatus = 2;
  [[nodiscard]] int ExitStatus() const {
    if (m_startFailed) {
      return StartFailedExitStatus;
    }
    return m_savedAtQuit ? 0 : SaveFailedExitStatus;
  }

  // Runs `command` (its time is not read) in the PlatformEvents phase of the next frame.
  void PostCommand(ScriptCommand command) { m_posted.push_back(std::move(command)); }
  // Not owned; null stops recording. The recorder must outlive the run or be removed first.
  void SetInputRecorder(InputRecorder* recorder) { m_recorder = recorder; }
  // The clock input-script times are read on: game time plus the time adverts covered the game.
  [[nodiscard]] double ScriptTime() const;

  // The window host installs this; without it screenshot commands are refused with a log line.
  void SetScreenshotter(Screenshotter screenshotter) { m_screenshotter = std::move(screenshotter); }

private:
  struct Drag {
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    double start = 0;
    float duration = 0;
    bool active = false;
  };

  void PlatformEvents();
  void RunScript();
  void Execute(const ScriptCommand& command);
  void AdvanceDrag();
  void Deliver(AppEvent event);
  void Autosave();
  // Writes the screenshots asked for this frame (or refuses them with a log line), at the end of Frame():
  // after the Render phase, so the screenshotter reads the frame just drawn.
  void TakePendingScreenshots();
  void Quit();
  // After the first frame: a start that left load failures ends here, without the quit's save.
  bool EndFailedStart();
  // The covering advert's focus and pause changes, then the network's step.
  void TickAdNetwork();
  // A pointer event of the frame to the UI's queue, and to the recorder.
  void Push(const PointerEvent& event);
  void RecordPointer(const PointerEvent& event);
  void Record(ScriptCommand::Kind kind, std::vector<float> numbers = {});
  // The host's input of this frame to the recorder, on the clock the script reads it on.
  void RecordHostInput();
  void FollowClock();

  EngineContext m_context; // first in, last out: everything below lives in it
  HostOptions m_options;
  std::unique_ptr<FileLogSink> m_logFile;
  std::unique_ptr<PrefStore> m_prefs;
  Scene m_scene;
  FrameLoop m_loop;
  std::vector<ScriptCommand> m_script;
  size_t m_nextCommand = 0;
  std::vector<ScriptCommand> m_posted;  // PostCommand, for the next frame
  std::vector<ScriptCommand> m_running; // the posted commands the current frame runs
  InputRecorder* m_recorder = nullptr;  // not owned
  size_t m_hostPointerCount = 0;        // the frame's buffer starts with this many host events, for the recorder
  std::vector<AppEvent> m_hostApp;
  Drag m_drag;
  std::vector<AppEvent> m_appEvents;
  std::vector<std::string> m_pendingScreenshots;
  Screenshotter m_screenshotter;
  std::function<void()> m_backHandler;
  static constexpr double MinRetrySeconds = 1;         // the first wait after a failed autosave
  static constexpr double MaxRetrySeconds = 60;        // the longest
  static constexpr double BackupIntervalSeconds = 600; // real time between two autosave backups, at least
  std::optional<double> m_changedSince;                // real time of the first change not yet committed
  double m_lastBackup = 0;        // real time of the last autosave backup (the run's start before the first one)
  double m_retryAt = 0;           // real time before which no autosave is tried (after a failure)
  double m_retryDelay = 0;        // the last back-off, seconds
  bool m_autosaveFailing = false; // the failure is logged once until a save succeeds
  std::function<bool(std::string_view)> m_windowOpener;
  bool m_ok = true;
  bool m_quitRequested = false;
  bool m_quit = false;
  bool m_savedAtQuit = false;
  bool m_startChecked = false; // the first frame looked at the start's load failures
  bool m_startFailed = false;
  bool m_covered = false;   // the game is behind an advert (it had focus loss and pause)
  double m_coveredTime = 0; // seconds adverts covered the game, for the script clock
};

} // namespace engine
