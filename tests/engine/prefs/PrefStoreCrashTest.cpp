// A save interrupted by kill -9 leaves the file at a complete earlier state: prefs_save_writer saves
// generation after generation of 200 keys and is killed at random moments; after each kill the store opens
// without complaint and every key holds the same, newer generation. Both ways of saving: synced before the
// save returns, and synced by the store's thread while the next saves are written.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "PrefTestFiles.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

extern char** environ;

namespace {

using engine::PrefStore;

constexpr int KEY_COUNT = 200; // as in SaveWriterMain.cpp
constexpr int KILLS = 8;

// Starts the writer with its stdout on a pipe and waits for its "ready"; returns its pid, or -1.
pid_t StartWriter(const std::string& path, const char* sync) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  std::string program = PREFS_SAVE_WRITER;
  std::string argument = path;
  std::string syncArgument = sync;
  char* argv[] = {program.data(), argument.data(), syncArgument.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);

  char ready[6] = {};
  std::size_t got = 0;
  while (spawned == 0 && got < 5) {
    const ssize_t n = read(pipeEnds[0], ready + got, 5 - got);
    if (n <= 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  close(pipeEnds[0]);
  if (spawned != 0) {
    return -1;
  }
  if (std::string_view(ready) != "ready") {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

class PrefStoreCrash : public testing::TestWithParam<const char*> {};

TEST_P(PrefStoreCrash, AKilledSaveLeavesOneWholeEarlierGeneration) {
  prefs_test::TempFolder folder;
  const std::string path = folder.File("prefs.db");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(0, 25);

  int lastGeneration = 0;
  for (int kill = 0; kill < KILLS; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    const pid_t writer = StartWriter(path, GetParam());
    ASSERT_GT(writer, 0) << "prefs_save_writer did not start or did not save";
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;

    engine::LogCapture log;
    auto store = PrefStore::OpenFile(path);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].message;
    EXPECT_EQ(folder.Names()[0], "prefs.db");
    for (const std::string& name : folder.Names()) {
      EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    }

    const int generation = store->GetInt("k000", -1);
    EXPECT_GT(generation, lastGeneration);
    int mixed = 0;
    char key[8];
    for (int i = 0; i < KEY_COUNT; ++i) {
      std::snprintf(key, sizeof key, "k%03d", i);
      mixed += store->GetInt(key, -1) != generation ? 1 : 0;
    }
    EXPECT_EQ(mixed, 0) << "keys not at generation " << generation;
    EXPECT_EQ(store->Entries().size(), static_cast<std::size_t>(KEY_COUNT));
    lastGeneration = generation;
  }
}

INSTANTIATE_TEST_SUITE_P(Syncs, PrefStoreCrash, testing::Values("now", "background"));

} // namespace
