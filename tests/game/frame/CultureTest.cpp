// The process culture: en_US.UTF-8 for C and C++ where the system has it, else the classic locale with one
// warning.
#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/frame/Culture.h"

namespace game {
namespace {

TEST(CultureTest, EnUsBecomesTheLocaleOfCAndCppOrTheClassicOneStaysWithOneWarning) {
  bool installed = true;
  try {
    (void)std::locale("en_US.UTF-8");
  } catch (const std::runtime_error&) {
    installed = false; // scripts/install-deps.sh generates it
  }
  engine::LogCapture log;
  const std::string name = SetProcessCulture();
  EXPECT_EQ(name, std::locale().name());
  EXPECT_EQ(name, installed ? "en_US.UTF-8" : "C");
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), name);
  EXPECT_EQ(SetProcessCulture(), name) << "a second start-up (the bundle's tracker) changes nothing";
  EXPECT_EQ(log.Count("no en_US.UTF-8 locale"), installed ? 0 : 1);
  std::locale::global(std::locale::classic());
}

} // namespace
} // namespace game
