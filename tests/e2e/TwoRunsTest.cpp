// Two runs of the whole game in one process, one per thread, as the balance tools run strategies side by
// side: each run keeps its own clock, language, managers and store, and ends with the same store it would
// have left running alone.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/Runtime.h"
#include "support/GameProcess.h"

namespace {

using testsupport::DumpStore;
using testsupport::LoadStore;
using testsupport::RunMillstone;

struct RunSetup {
  std::string save;
  int language;
  double seconds;
};

// One whole headless run on the calling thread, as the executable does it; the exit code.
int PlayHeadless(const RunSetup& setup) {
  engine::HostOptions options;
  options.headless = true;
  options.seconds = setup.seconds;
  options.savePath = setup.save;
  options.language = setup.language;
  options.dataDir = std::string(std::getenv("MILLSTONE_SOURCE_DIR")) + "/resources";
  engine::Runtime runtime(options);
  millstone::GameSession session(runtime);
  if (!session.Start()) {
    return 1;
  }
  return engine::HeadlessHost(runtime).Run();
}

std::string Stored(const std::string& save, const std::string& key) {
  const auto stored = DumpStore(save);
  const auto it = stored.find(key);
  return it == stored.end() ? "absent" : it->second.value;
}

TEST(TwoRunsTest, TwoThreadsEndWithTheirOwnStores) {
  testsupport::TempDir dir;
  // A: an open first floor (it earns), Chinese, 31 s. B: a fresh store, French, 10 s.
  const RunSetup earning{dir.Path("a.db"), 6, 31};
  const RunSetup fresh{dir.Path("b.db"), 14, 10};
  ASSERT_EQ(LoadStore(earning.save, "Floor_Level_Map1_1\tint\t1\n"), 0);
  // The same as A, alone in a process of its own: what A must leave whatever B does beside it.
  const std::string alone = dir.Path("alone.db");
  ASSERT_EQ(LoadStore(alone, "Floor_Level_Map1_1\tint\t1\n"), 0);
  ASSERT_EQ(RunMillstone({"--headless", "--seconds", "31", "--lang", "6", "--save", alone}).exitCode, 0);

  int exitA = -1;
  int exitB = -1;
  std::thread a([&] { exitA = PlayHeadless(earning); });
  std::thread b([&] { exitB = PlayHeadless(fresh); });
  a.join();
  b.join();

  EXPECT_EQ(exitA, 0);
  EXPECT_EQ(exitB, 0);
  EXPECT_EQ(Stored(earning.save, "CurLanguage"), "40");
  EXPECT_EQ(Stored(fresh.save, "CurLanguage"), "14");
  EXPECT_EQ(Stored(earning.save, "Gold"), Stored(alone, "Gold")) << "A earned what it earns alone";
  EXPECT_NE(Stored(earning.save, "Gold"), "180") << "A's first floor earned";
  EXPECT_EQ(Stored(fresh.save, "Gold"), "180") << "B's fresh map earns nothing, whatever A earns";
}

} // namespace
