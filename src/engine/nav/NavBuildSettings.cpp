/*
 * Produces a copy of the build settings with each number forced into its range, leaving the
 * original untouched.
 */
#include "engine/nav/NavBuildSettings.h"

#include <algorithm>

namespace engine {

NavBuildSettings NavBuildSettings::Clamped() const {
  NavBuildSettings out = *this;
  out.agentTypeId = std::max(0, agentTypeId);
  out.agentRadius = std::clamp(agentRadius, 0.01f, 10.0f);
  out.agentHeight = std::clamp(agentHeight, 0.1f, 50.0f);
  out.maxSlope = std::clamp(maxSlope, 0.0f, 85.0f);
  out.stepHeight = std::clamp(stepHeight, 0.0f, 10.0f);
  // A zero or negative size becomes 0.02, so dividing by it stays finite.
  out.cellSize = std::clamp(cellSize, 0.02f, 2.0f);
  out.cellHeight = std::clamp(cellHeight, 0.01f, 1.0f);
  return out;
}

} // namespace engine
