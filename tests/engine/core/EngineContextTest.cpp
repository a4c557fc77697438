// A run's engine context: what is the calling thread's, in which order a run's state goes, and that a value
// declared like a static is one per run.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

std::vector<std::string>* g_gone = nullptr; // where the probes below write as they are destroyed

template <int N> struct Probe {
  ~Probe() { g_gone->push_back("probe " + std::to_string(N)); }
};

TEST(EngineContextTest, ModulesGoNewestFirstAndTheOuterRunComesBack) {
  std::vector<std::string> gone;
  g_gone = &gone;
  EngineContext& outer = EngineContext::Current(); // the test's own run
  {
    const EngineContext inner;
    EXPECT_EQ(&EngineContext::Current(), &inner);
    EngineContext::Current().Module<Probe<1>>();
    EngineContext::Current().Module<Probe<2>>();
    EngineContext::Current().Module<Probe<1>>(); // the same one again
    EngineContext::Current().Module<Probe<3>>();
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"probe 3", "probe 2", "probe 1"}));
  EXPECT_EQ(&EngineContext::Current(), &outer);
  g_gone = nullptr;
}

TEST(EngineContextTest, EachRunHasItsOwnClockAndRunLocalValues) {
  static RunLocal<int> counter{7};
  Time::Advance(0.25f);
  ++*counter;
  {
    const EngineContext inner;
    EXPECT_EQ(Time::GameTime(), 0.0);
    EXPECT_EQ(*counter, 7);
    *counter = 100;
  }
  EXPECT_EQ(Time::GameTime(), 0.25);
  EXPECT_EQ(*counter, 8);

  int otherThread = 0;
  double otherTime = -1;
  std::thread([&] {
    const EngineContext run;
    otherThread = *counter;
    otherTime = Time::GameTime();
  }).join();
  EXPECT_EQ(otherThread, 7);
  EXPECT_EQ(otherTime, 0.0);
}

#ifndef NDEBUG
// A thread that forgot to make its run fails at its first use of the engine and says what it forgot.
TEST(EngineContextDeathTest, AThreadWithoutARunFailsAndSaysWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(std::thread([] { static_cast<void>(Time::DeltaTime()); }).join(),
               "without a run of its own: make an engine::EngineContext");
}
#endif

} // namespace
} // namespace engine
