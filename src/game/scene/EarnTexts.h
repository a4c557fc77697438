// EarnTexts: the floating earnings of the mine, kept readable when many workers pay at once.
//
//   Show(area, source, at, gain)   shows "+gain" for a payment of `source` (an income line, a floor) in
//                  `area` (the mine the line belongs to, the floor itself). A payment of the same source
//                  within kMergeSeconds of game time of that source's last text is added to that text
//                  instead of making a new one. An area keeps at most kMaxPerArea texts at full strength:
//                  a new one sends the area's oldest away with a quick fade once that has shown for
//                  kLeastSeconds; before that the payment is added to the area's newest text, so every
//                  coin paid is shown and no text flashes by unread. Returns the text shown or
//                  added to; null when the pool has no "Particle/coinCount" (the pool logs it).
// Areas and sources are instance ids, so nothing here keeps an object alive. One per run; the run's
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace game {

class FxEarnProxy;

class EarnTexts {
public:
  static constexpr double kMergeSeconds = 0.3;
  static constexpr int kMaxPerArea = 3;
  static constexpr double kLeastSeconds = 0.5; // an area's oldest text shows this long before it is sent away

  struct Placement {
    glm::vec3 position{0};
    glm::vec3 euler{0};
    glm::vec3 scale{1};
  };

  static EarnTexts& Instance();

  FxEarnProxy* Show(std::int64_t area, std::int64_t source, const Placement& at, double gain);

private:
  struct Shown {
    std::int64_t source = 0;
    double since = 0; // game time the text appeared
    engine::WeakRef<FxEarnProxy> text;
    int showing = 0; // the text's Showing() when it was given this payment: a pooled text may live again elsewhere
  };
  std::map<std::int64_t, std::vector<Shown>> m_areas; // oldest first
};

} // namespace game
