// The runtime as a host drives it: app events from the script reach the scene's hooks in order, the
// game-time limit and quit signals end the run through the quit hooks, and the store is saved then.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FaultyFileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/core/Time.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/PrefStore.h"
#include "support/BadSideFiles.h"

namespace engine {
namespace {

// Hook calls in order, each as name@frame. It is global because the scene creates the probe and a
// test reads the list after the runtime is gone; the fixture's constructor empties it so that no
// test sees another's calls.
std::vector<std::string> g_hooks;

class AppProbe : public Component {
protected:
  void OnApplicationFocus(bool focused) override { Record(focused ? "focus+" : "focus-"); }
  void OnApplicationPause(bool paused) override { Record(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override {
    Record("quit");
    // Written inside the quit hook itself, so it reaches the disk only if the store is saved after
    // the hooks have run.
    PrefStore::Current().SetInt("QuitAt", static_cast<int>(Time::FrameCount()));
  }

private:
  static void Record(const char* hook) {
    g_hooks.push_back(std::string(hook) + "@" + std::to_string(Time::FrameCount()));
  }
};

// Gives each test its own folder, a headless set-up and a fixed step. Locals of a test body, the
// runtime among them, are destroyed before the fixture, so the store is no longer in use when the
// destructor deletes the folder.
class RuntimeTest : public testing::Test {
protected:
  RuntimeTest() {
    g_hooks.clear();
    // The process id keeps test processes that run at the same time out of each other's folder.
    m_dir = std::filesystem::temp_directory_path() / ("millstone-runtime-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    m_options.headless = true;
    m_options.savePath = (m_dir / "prefs.db").string();
    // A quarter second is exact in binary, so sums of steps carry no rounding error and a script
    // time t falls on frame t / 0.25: 1 s is frame 4.
    m_options.fixedDeltaTime = 0.25f;
  }
  ~RuntimeTest() override { std::filesystem::remove_all(m_dir); }

  // Replaces any earlier script of the same test. The stream is a temporary and closes at once, so
  // the text is complete when the path is returned.
  std::string WriteScript(const std::string& text) {
    const std::string path = (m_dir / "script.txt").string();
    std::ofstream(path) << text;
    return path;
  }

  // Returns how many frames asked to go on; the frame that quits returns false and is not counted.
  // The limit of 1000 stops a run that would never quit, and the test then fails on its numbers
  // instead of hanging.
  int RunToEnd(Runtime& runtime) {
    runtime.scene().CreateGameObject("probe").AddComponent<AppProbe>();
    int frames = 0;
    while (runtime.Frame(m_options.fixedDeltaTime) && frames < 1000) {
      ++frames;
    }
    return frames;
  }

  std::filesystem::path m_dir;
  HostOptions m_options;
};

TEST_F(RuntimeTest, ScriptedAppEventsReachHooksAndQuitSaves) {
  m_options.scriptPath = WriteScript("1 focus-lost\n1 focus-gained\n2 pause\n2.5 resume\n3 quit\n");
  {
    // The inner block destroys the runtime before the store file is opened again, so the value
    // read below comes from the disk.
    Runtime runtime(m_options);
    ASSERT_TRUE(runtime.Ok());
    RunToEnd(runtime);
    EXPECT_TRUE(runtime.HasQuit());
  }
  // At four frames a second, 1 s is frame 4, 2 s frame 8, 2.5 s frame 10 and 3 s frame 12. Both
  // focus events share frame 4 and keep the script's order.
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"focus-@4", "focus+@4", "pause@8", "resume@10", "quit@12"}));
  EXPECT_EQ(PrefStore::OpenFile(m_options.savePath)->GetInt("QuitAt"), 12) << "the quit hook's write reached the disk";
}

// A script that is a folder, a pipe or a huge file stops the run before its first frame, saying what it is.
TEST_F(RuntimeTest, AScriptThatIsNoRegularFileUnderItsCapIsRefusedUnread) {
  for (const testsupport::BadSideFile& bad : testsupport::BadSideFiles(kMaxInputScriptBytes)) {
    SCOPED_TRACE(bad.name);
    m_options.scriptPath = (m_dir / "script").string();
    std::filesystem::remove_all(m_options.scriptPath);
    bad.makeAt(m_options.scriptPath);
    LogCapture log;
    Runtime runtime(m_options);
    EXPECT_FALSE(runtime.Ok());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Cannot read the input script " + m_options.scriptPath + ": it " + bad.reason));
  }
}

// Words of a script line reach the log as excerpts: a 5 MB name makes one short line.
TEST_F(RuntimeTest, AHugeWordOfAScriptLineIsQuotedAsAnExcerpt) {
  const std::string huge(5 << 20, 'w');
  m_options.scriptPath = WriteScript("1 tap " + huge + " Root/Button\n1 open " + huge + "\n2 quit\n");
  LogCapture log;
  Runtime runtime(m_options);
  ASSERT_TRUE(runtime.Ok());
  RunToEnd(runtime);
  EXPECT_EQ(log.Count("(5242880 bytes)"), 2);
  for (const LogCapture::Line& line : log.Lines()) {
    EXPECT_LT(line.message.size(), 1000u) << line.message.substr(0, 100);
  }
}

TEST_F(RuntimeTest, SecondsLimitQuitsThroughTheNormalPath) {
  m_options.seconds = 2.0;
  Runtime runtime(m_options);
  EXPECT_EQ(RunToEnd(runtime), 7) << "frames 1-7 run on, frame 8 reaches 2 s and quits";
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"quit@8"}));
}

TEST_F(RuntimeTest, QuitSignalEndsTheRunWithQuitHooks) {
  Runtime runtime(m_options);
  runtime.scene().CreateGameObject("probe").AddComponent<AppProbe>();
  // The handler has to be in place before the signal is raised, as SIGTERM ends the process by
  // default. Reset drops a request left from before.
  QuitSignals::Install();
  QuitSignals::Reset();
  EXPECT_TRUE(runtime.Frame(0.1f));
  // The handler has run by the time raise returns, and the next frame, the second, acts on it.
  std::raise(SIGTERM);
  EXPECT_FALSE(runtime.Frame(0.1f));
  // The request is not tied to one runtime, so it is cleared here to keep it from ending the next
  // test's run.
  QuitSignals::Reset();
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"quit@2"}));
}

TEST_F(RuntimeTest, AutosaveWritesChangesAfterTheIntervalOnly) {
  m_options.autosaveSeconds = 2;
  Runtime runtime(m_options);
  // Gold is set after this first half-second frame. It must be absent from the file at 1 s and
  // present at 2 s, after four frames.
  runtime.Frame(0.5f);
  PrefStore::Current().SetInt("Gold", 1);
  runtime.Frame(0.5f); // 1 s of real time
  // A second store opened on the same file sees only what was committed, not the value the running
  // store holds in memory.
  EXPECT_FALSE(PrefStore::OpenFile(m_options.savePath)->HasKey("Gold"));
  runtime.Frame(0.5f);
  runtime.Frame(0.5f); // 2 s
  EXPECT_EQ(PrefStore::OpenFile(m_options.savePath)->GetInt("Gold"), 1);
}

// A change is committed at the last frame within the autosave delay after it (later changes in that time
// ride along), a frame in which nothing changed (or only values were written again) writes nothing, and a
// commit that fails is tried again after a pause that grows, said once; the first commit once the disk has
// room holds the change.
TEST_F(RuntimeTest, AutosaveCommitsWithinItsDelayAndBacksOffAfterAFailure) {
  prefs_test::FaultyFileSystem fs;
  m_options.autosaveSeconds = 1;
  const float frame = 1.0f / 60.0f;
  Runtime runtime(m_options);
  runtime.Frame(frame);

  PrefStore::Current().SetInt("Gold", 1);
  int writes = fs.writes;
  int committedAfter = 0;
  for (int i = 1; i <= 120 && committedAfter == 0; ++i) {
    runtime.Frame(frame);
    PrefStore::Current().SetInt("Gold", 1 + i); // gold changes every frame
    committedAfter = fs.writes > writes ? i : 0;
  }
  EXPECT_GE(committedAfter, 50) << "changes within the delay share one commit";
  EXPECT_LE(committedAfter, 60) << "committed within a second";
  EXPECT_EQ(PrefStore::OpenFile(m_options.savePath)->GetInt("Gold"), committedAfter);

  ASSERT_TRUE(PrefStore::Current().Save());
  writes = fs.writes;
  const int syncs = fs.syncs;
  const int gold = PrefStore::Current().GetInt("Gold");
  for (int i = 0; i < 300; ++i) {
    runtime.Frame(frame);
    PrefStore::Current().SetInt("Gold", gold); // as a payout of 0 writes the gold it holds
  }
  EXPECT_EQ(fs.writes, writes) << "idle frames, and frames that write the values the store holds, write nothing";
  EXPECT_EQ(fs.syncs, syncs);

  LogCapture log;
  fs.fullDisk = true;
  PrefStore::Current().SetInt("Gold", 1000);
  for (int i = 0; i < 600; ++i) { // 10 s
    runtime.Frame(frame);
  }
  const int attempts = log.Count("Preferences not saved to");
  EXPECT_GE(attempts, 3);
  EXPECT_LE(attempts, 5) << "tried after 1, 2, 4, 8 s, not at every frame";
  EXPECT_EQ(log.Count("Autosave failed"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "database or disk is full"));

  fs.fullDisk = false;
  int framesToRecover = 0;
  while (!log.Contains(LogLevel::Info, "again; every change") && framesToRecover < 60 * 60) {
    runtime.Frame(frame);
    ++framesToRecover;
  }
  EXPECT_LE(framesToRecover, 17 * 60) << "within the next back-off";
  EXPECT_EQ(PrefStore::OpenFile(m_options.savePath)->GetInt("Gold"), 1000);
}

TEST_F(RuntimeTest, ScriptPointerCommandsReachThePointerQueue) {
  m_options.scriptPath = WriteScript("0.5 tap-at 100 200\n1 drag 0 0 100 0 1\n");
  Runtime runtime(m_options);
  std::vector<std::string> seen;
  runtime.AddSystem(FramePhase::PlatformEvents, [&] {
    for (const PointerEvent& e : PointerInput::Pending()) {
      const char* kind = e.kind == PointerEvent::Kind::Down ? "down" : e.kind == PointerEvent::Kind::Up ? "up" : "move";
      seen.push_back(std::string(kind) + " " + std::to_string(static_cast<int>(e.position.x)));
    }
  });
  for (int i = 0; i < 8; ++i) {
    runtime.Frame(0.25f);
  }
  // The tap at 0.5 s gives its down and up in frame 2. The drag starts in frame 4 and lasts 1 s,
  // four steps of 25, so the eighth and last frame brings both the final move to 100 and the
  // release.
  EXPECT_EQ(seen, (std::vector<std::string>{"down 100", "up 100", "down 0", "move 25", "move 50", "move 75", "move 100",
                                            "up 100"}));
}

// A run's input — script commands of every kind that makes input, the host's pointer and app events and a
// posted command — recorded, then played from the recording alone: the same pointer events and hooks in
// the same frames, and a recording of the replay that reads line for line as the first.
TEST_F(RuntimeTest, ARecordingPlaysBackAsTheSameInputInTheSameFrames) {
  struct Seen {
    std::vector<std::string> pointer;
    std::vector<std::string> hooks;
  };
  // One run from start to end, returning what it saw. The recorder is declared before the runtime
  // so that it outlives it, and the block destroys both, so the recording is finished before
  // anyone reads it.
  auto run = [&](const std::string& script, const std::string& recording, bool host) {
    g_hooks.clear();
    m_options.scriptPath = script;
    Seen seen;
    {
      InputRecorder recorder(recording);
      Runtime runtime(m_options);
      runtime.SetInputRecorder(&recorder);
      runtime.scene().CreateGameObject("probe").AddComponent<AppProbe>();
      runtime.AddSystem(FramePhase::PlatformEvents, [&] {
        for (const PointerEvent& e : PointerInput::Pending()) {
          // The first run sees the second finger and the replay cannot, so the lists would differ
          // without this filter.
          if (e.pointerId != 0) {
            continue; // only the primary pointer is recorded
          }
          // The frame number is part of the entry, so the same event one frame late counts as a
          // difference.
          seen.pointer.push_back(std::to_string(Time::FrameCount()) + ":" + std::to_string(static_cast<int>(e.kind)) +
                                 "," + std::to_string(e.position.x) + "," + std::to_string(e.position.y));
        }
      });
      // The body runs after the frame of that number has returned, so what it posts is handled in
      // the next one: posts after frame 4 land in frame 5, at 1.25 s.
      for (int frame = 1; runtime.Frame(m_options.fixedDeltaTime) && frame < 100; ++frame) {
        if (host && frame == 2) {
          runtime.PostPointerEvent({PointerEvent::Kind::Down, {10.5f, 20.25f}, 0});
          runtime.PostPointerEvent({PointerEvent::Kind::Move, {11.0f / 3.0f, 20.25f}, 0});
          runtime.PostPointerEvent({PointerEvent::Kind::Down, {99, 99}, 1}); // a second finger: not written
        }
        if (host && frame == 4) {
          runtime.PostPointerEvent({PointerEvent::Kind::Up, {12, 21}, 0});
          runtime.PostAppEvent(AppEvent::FocusLost);
          runtime.PostAppEvent(AppEvent::FocusGained);
        }
        if (host && frame == 6) {
          ScriptCommand tap;
          tap.kind = ScriptCommand::Kind::TapAt;
          tap.numbers = {300, 400};
          runtime.PostCommand(tap);
          runtime.PostAppEvent(AppEvent::Pause);
          runtime.PostAppEvent(AppEvent::Resume);
        }
      }
    }
    seen.hooks = g_hooks;
    return seen;
  };
  const std::string first = (m_dir / "first.txt").string();
  const std::string second = (m_dir / "second.txt").string();
  const Seen played = run(WriteScript("0.5 tap-at 100 200\n0.75 down 1 2\n0.75 move 3 4\n1 up 5 6\n"
                                      "1 drag 0 0 100 0 0.5\n2 pause\n2 resume\n2.25 back\n2.5 focus-lost\n"
                                      "2.5 focus-gained\n3 quit\n"),
                          first, true);
  // The recording is now the script and the host posts nothing, so all input has to come from the
  // file.
  const Seen replayed = run(first, second, false);
  EXPECT_EQ(played.pointer, replayed.pointer);
  EXPECT_EQ(played.hooks, replayed.hooks);
  // Keeps two empty lists from passing as equal. The script gives 2 events for the tap, 3 for
  // down, move and up, and 4 for the drag (down, two moves, up); the host adds 3, and the posted
  // tap 2.
  EXPECT_EQ(played.pointer.size(), 14u);
  std::ifstream a(first), b(second);
  // The extra brackets around the first argument keep this from being read as a function
  // declaration.
  const std::string textA((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
  const std::string textB((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  EXPECT_EQ(textA, textB);
  EXPECT_NE(textA.find("1.25 up 12 21\n1.25 focus-lost\n"), std::string::npos) << "host events at the script clock\n"
                                                                               << textA;
  EXPECT_NE(textA.find("3 quit\n"), std::string::npos) << textA;
  EXPECT_EQ(textA.find("99 99"), std::string::npos) << "a second finger is not written";
}

TEST_F(RuntimeTest, ScriptOpenAsksTheGameAndReportsAWindowItCannotOpen) {
  m_options.scriptPath = WriteScript("0.5 open ShopWindow\n1 open NoSuchWindow\n");
  Runtime runtime(m_options);
  std::vector<std::string> asked;
  // The opener's return value tells the runtime whether the window opened. False for NoSuchWindow
  // leads to the logged error with its script line.
  runtime.SetWindowOpener([&](std::string_view name) {
    asked.push_back(std::string(name) + "@" + std::to_string(Time::FrameCount()));
    return name == "ShopWindow";
  });
  LogCapture log;
  for (int i = 0; i < 5; ++i) {
    runtime.Frame(0.25f);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"ShopWindow@2", "NoSuchWindow@4"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Script line 2: no window 'NoSuchWindow' to open"));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "ShopWindow"));
}

TEST_F(RuntimeTest, BadScriptRefusesToStart) {
  // Capturing starts before the runtime is made, because the script is already refused in the
  // constructor.
  LogCapture log;
  m_options.scriptPath = WriteScript("1 quit\n2 dance\n");
  Runtime runtime(m_options);
  EXPECT_FALSE(runtime.Ok());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "script.txt:2: unknown command 'dance'"));
}

// The host writes between frames into the frame's one buffer: the frame reads its events in order, a run of
// moves of one pointer as its last, and the next frame starts empty.
TEST_F(RuntimeTest, HostPointerEventsReachTheNextFrameOnceWithMovesMerged) {
  Runtime runtime(m_options);
  std::vector<std::vector<std::string>> frames;
  runtime.AddSystem(FramePhase::PlatformEvents, [&] {
    std::vector<std::string> seen;
    for (const PointerEvent& e : PointerInput::Pending()) {
      seen.push_back(std::to_string(static_cast<int>(e.kind)) + "@" + std::to_string(static_cast<int>(e.position.x)) +
                     "#" + std::to_string(e.pointerId));
    }
    frames.push_back(seen);
  });
  runtime.PostPointerEvent({PointerEvent::Kind::Down, {1, 0}, 0});
  runtime.PostPointerEvent({PointerEvent::Kind::Move, {2, 0}, 0});
  runtime.PostPointerEvent({PointerEvent::Kind::Move, {3, 0}, 0});
  runtime.PostPointerEvent({PointerEvent::Kind::Move, {4, 0}, 1}); // another finger: a move of its own
  runtime.PostPointerEvent({PointerEvent::Kind::Move, {5, 0}, 0});
  ASSERT_TRUE(runtime.Frame(m_options.fixedDeltaTime));
  EXPECT_FALSE(PointerInput::PressedThisFrame()) << "the frame's flag goes with the frame";
  EXPECT_TRUE(PointerInput::IsPressed());
  ASSERT_TRUE(runtime.Frame(m_options.fixedDeltaTime));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], (std::vector<std::string>{"0@1#0", "1@3#0", "1@4#1", "1@5#0"}));
  EXPECT_TRUE(frames[1].empty()) << "read by one frame only";
}

} // namespace
} // namespace engine
