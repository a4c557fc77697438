// The runtime as a host drives it: app events from the script reach the scene's hooks in order, the
// game-time limit and quit signals end the run through the quit hooks, and the store is saved then.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/core/Time.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/PrefStore.h"

namespace engine {
namespace {

std::vector<std::string> g_hooks;

class AppProbe : public Component {
protected:
  void OnApplicationFocus(bool focused) override { Record(focused ? "focus+" : "focus-"); }
  void OnApplicationPause(bool paused) override { Record(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override {
    Record("quit");
    PrefStore::Current().SetInt("QuitAt", static_cast<int>(Time::FrameCount()));
  }

private:
  static void Record(const char* hook) {
    g_hooks.push_back(std::string(hook) + "@" + std::to_string(Time::FrameCount()));
  }
};

class RuntimeTest : public testing::Test {
protected:
  RuntimeTest() {
    g_hooks.clear();
    m_dir = std::filesystem::temp_directory_path() / ("millstone-runtime-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    m_options.headless = true;
    m_options.savePath = (m_dir / "prefs.db").string();
    m_options.fixedDeltaTime = 0.25f;
  }
  ~RuntimeTest() override { std::filesystem::remove_all(m_dir); }

  std::string WriteScript(const std::string& text) {
    const std::string path = (m_dir / "script.txt").string();
    std::ofstream(path) << text;
    return path;
  }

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
    Runtime runtime(m_options);
    ASSERT_TRUE(runtime.Ok());
    RunToEnd(runtime);
    EXPECT_TRUE(runtime.HasQuit());
  }
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"focus-@4", "focus+@4", "pause@8", "resume@10", "quit@12"}));
  EXPECT_EQ(PrefStore::OpenFile(m_options.savePath)->GetInt("QuitAt"), 12) << "the quit hook's write reached the disk";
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
  QuitSignals::Install();
  QuitSignals::Reset();
  EXPECT_TRUE(runtime.Frame(0.1f));
  std::raise(SIGTERM);
  EXPECT_FALSE(runtime.Frame(0.1f));
  QuitSignals::Reset();
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"quit@2"}));
}

TEST_F(RuntimeTest, AutosaveWritesChangesAfterTheIntervalOnly) {
  m_options.autosaveSeconds = 2;
  Runtime runtime(m_options);
  runtime.Frame(0.5f);
  PrefStore::Current().SetInt("Gold", 1);
  runtime.Frame(0.5f); // 1 s of real time
  EXPECT_FALSE(PrefStore::OpenFile(m_options.savePath)->HasKey("Gold"));
  runtime.Frame(0.5f);
  runtime.Frame(0.5f); // 2 s
  EXPECT_EQ(PrefStore::OpenFile(m_options.savePath)->GetInt("Gold"), 1);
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
  EXPECT_EQ(seen, (std::vector<std::string>{"down 100", "up 100", "down 0", "move 25", "move 50", "move 75", "move 100",
                                            "up 100"}));
}

TEST_F(RuntimeTest, ScriptOpenAsksTheGameAndReportsAWindowItCannotOpen) {
  m_options.scriptPath = WriteScript("0.5 open ShopWindow\n1 open NoSuchWindow\n");
  Runtime runtime(m_options);
  std::vector<std::string> asked;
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
  LogCapture log;
  m_options.scriptPath = WriteScript("1 quit\n2 dance\n");
  Runtime runtime(m_options);
  EXPECT_FALSE(runtime.Ok());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "script.txt:2: unknown command 'dance'"));
}

} // namespace
} // namespace engine
