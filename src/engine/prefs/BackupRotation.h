// BackupRotation: which of the store's backups stay when a new one is written, by age rather than by count,
// so that a few short sessions in a row never push every older state out.
//
// The store keeps three generations beside it: .bak1 the newest (written at quit and now and then in a long
// session), .bak2 the newest one made at least an hour before the new one, .bak3 the newest one made on an
// earlier day than .bak2 (the player's local day), or, when none is, the oldest one left. Each generation's
// time is the time it was written (its file's modification time, set from the game's clock).
//
// Worked values, a new backup at 12:00 of day 5 (pinned by BackupRotationTest):
//   .bak1 11:50                                   -> only .bak1 is replaced (no state is an hour older yet)
//   .bak1 10:00                                   -> .bak1 moves to .bak2
//   .bak1 11:30, .bak2 09:00, .bak3 day 3         -> .bak2 and .bak3 stay
//   .bak1 10:00, .bak2 07:00, .bak3 day 3         -> .bak1 moves to .bak2, .bak2 goes, .bak3 stays
//   .bak1 10:00, .bak2 07:00, .bak3 04:00         -> .bak1 to .bak2, .bak3 stays (the oldest of the day)
//   .bak1 10:00, .bak2 day 4                      -> .bak1 to .bak2, .bak2 to .bak3
// Times that do not fall in order (.bak1 newer than the new backup, or older than .bak2: the clock was set
// back) move nothing but .bak1: an older state is never given up on a clock's word.
#pragma once

#include <array>
#include <chrono>
#include <optional>

namespace engine {

struct BackupPlan {
  int toSecond = 0; // the old generation (1-3) that becomes .bak2; 0: .bak2 is removed, or there is none
  int toThird = 0;  // the old generation that becomes .bak3; 0: likewise
  bool operator==(const BackupPlan&) const = default;
};

// made[g - 1] is when .bak<g> was written (nullopt: there is none); now is when the new .bak1 is written;
// localOffset is the player's time zone, for days.
[[nodiscard]] BackupPlan PlanBackups(const std::array<std::optional<std::chrono::sys_seconds>, 3>& made,
                                     std::chrono::sys_seconds now, std::chrono::seconds localOffset);

} // namespace engine
