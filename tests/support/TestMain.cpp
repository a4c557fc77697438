// Test main: the runtime's stderr log is quiet unless MILLSTONE_TEST_LOG is set, so test output shows
// only failures; tests that care about log lines use engine::LogCapture.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::Log::SetStderrEnabled(std::getenv("MILLSTONE_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
