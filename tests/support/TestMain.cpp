// Test main: every test runs in a run of its own, and the runtime's stderr log is quiet unless
// MILLSTONE_TEST_LOG is set, so test output shows only failures; tests that care about log lines use
// engine::LogCapture.
//
// The run is an engine context made before the test's fixture and destroyed after it, so nothing one test
// leaves behind (time, tweens, stores, the game's managers) reaches the next; a fixture only builds what its
// test needs on top.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace {

class RunPerTest : public testing::EmptyTestEventListener {
public:
  void OnTestStart(const testing::TestInfo&) override { m_run = std::make_unique<engine::EngineContext>(); }
  void OnTestEnd(const testing::TestInfo&) override { m_run.reset(); }

private:
  std::unique_ptr<engine::EngineContext> m_run;
};

} // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::Log::SetStderrEnabled(std::getenv("MILLSTONE_TEST_LOG") != nullptr);
  testing::UnitTest::GetInstance()->listeners().Append(new RunPerTest); // gtest owns its listeners
  return RUN_ALL_TESTS();
}
