#include "engine/prefs/BackupRotation.h"

namespace engine {

namespace {

constexpr std::chrono::hours OLDER_BY = std::chrono::hours(1); // .bak2 is at least this much older than .bak1

} // namespace

BackupPlan PlanBackups(const std::array<std::optional<std::chrono::sys_seconds>, 3>& made, std::chrono::sys_seconds now,
                       std::chrono::seconds localOffset) {
  const BackupPlan asTheyAre{made[1] ? 2 : 0, made[2] ? 3 : 0};
  std::optional<std::chrono::sys_seconds> newer = now;
  for (const std::optional<std::chrono::sys_seconds>& time : made) {
    if (time && newer && *time > *newer) {
      return asTheyAre; // out of order: the clock went back
    }
    newer = time ? time : newer;
  }
  const auto day = [localOffset](std::chrono::sys_seconds time) {
    return std::chrono::floor<std::chrono::days>(time + localOffset);
  };

  BackupPlan plan;
  for (int generation = 1; generation <= 3 && plan.toSecond == 0; ++generation) {
    if (const auto& time = made[generation - 1]; time && now - *time >= OLDER_BY) {
      plan.toSecond = generation;
    }
  }
  if (plan.toSecond == 0) {
    return asTheyAre;
  }
  const std::chrono::sys_seconds second = *made[plan.toSecond - 1];
  for (int generation = plan.toSecond + 1; generation <= 3; ++generation) {
    if (made[generation - 1] && (plan.toThird == 0 || day(*made[plan.toThird - 1]) == day(second))) {
      plan.toThird = generation; // the newest of an earlier day, else the oldest
    }
  }
  return plan;
}

} // namespace engine
