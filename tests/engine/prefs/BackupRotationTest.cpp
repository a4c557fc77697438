// Which backups stay when a new one is written: the worked values of BackupRotation.h, and the clock set back.
#include <gtest/gtest.h>

#include "engine/prefs/BackupRotation.h"

namespace {

using engine::BackupPlan;
using namespace std::chrono;

constexpr sys_seconds At(int day, int hour, int minute = 0) {
  return sys_seconds(days(day) + hours(hour) + minutes(minute));
}

TEST(BackupRotation, KeepsAnHourOlderStateAndOneOfAnEarlierDay) {
  const std::optional<sys_seconds> none;
  const struct {
    const char* name;
    std::array<std::optional<sys_seconds>, 3> made;
    BackupPlan plan;
  } cases[] = {
      {"no backup yet", {none, none, none}, {0, 0}},
      {"the last one is not an hour old", {At(5, 11, 50), none, none}, {0, 0}},
      {"the last one is", {At(5, 10), none, none}, {1, 0}},
      {"both older ones stay", {At(5, 11, 30), At(5, 9), At(3, 20)}, {2, 3}},
      {"the earlier day's stays", {At(5, 10), At(5, 7), At(3, 20)}, {1, 3}},
      {"the oldest of the day stays", {At(5, 10), At(5, 7), At(5, 4)}, {1, 3}},
      {"yesterday's moves to the third", {At(5, 10), At(4, 22), none}, {1, 2}},
      {"a short session after a long one", {At(5, 11, 55), At(5, 10), At(4, 22)}, {2, 3}},
      {"the clock was set back", {At(5, 13), At(5, 9), At(4, 9)}, {2, 3}},
      {"generations out of order", {At(5, 9), At(5, 10), none}, {2, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::PlanBackups(c.made, At(5, 12), seconds(0)), c.plan) << c.name;
  }
}

// Days are the player's: 23:30 UTC is already the next day three hours east of it.
TEST(BackupRotation, DaysAreCountedInThePlayersTimeZone) {
  const std::array<std::optional<sys_seconds>, 3> made = {At(5, 22), At(5, 20), At(5, 19)};
  EXPECT_EQ(engine::PlanBackups(made, At(5, 23, 30), seconds(0)), (BackupPlan{1, 3}));
  EXPECT_EQ(engine::PlanBackups(made, At(5, 23, 30), hours(3)), (BackupPlan{1, 2}));
}

} // namespace
