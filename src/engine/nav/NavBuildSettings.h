// NavBuildSettings: how a navigation mesh is built for one kind of agent, and the box it is built in.
//
// One set of settings per agent type (the porters are type 0). The run keeps the settings of each type
// (NavMeshSystem::SetBuildSettings, or a NavMeshSettings component in a template, which sets them when it
// is created); a type nobody set builds with the defaults below. Every value has its limits on the line
// that declares it; Clamped() brings a set inside them, and the build always uses the clamped set.
//
// Sizes are in world units (metres), the slope in degrees. The cell size and height are the grid the
// walkable surface is measured on: smaller is finer and slower (a build's time follows the box's area in
// cells, width / cellSize times depth / cellSize).
#pragma once

#include <glm/vec3.hpp>

namespace engine {

struct NavBuildSettings {
  int agentTypeId = 0;          // which agents walk this mesh [Limit: >= 0]
  float agentRadius = 0.5f;     // walls and edges are kept this far from the walkable area [Limit: 0.01..10]
  float agentHeight = 2.0f;     // free height above a walkable cell [Limit: 0.1..50]
  float maxSlope = 45.0f;       // steepest walkable surface, degrees [Limit: 0..85]
  float stepHeight = 0.4f;      // highest ledge an agent steps up or down [Limit: 0..10]
  float cellSize = 1.0f / 6.0f; // horizontal grid step [Limit: 0.02..2]
  float cellHeight = 0.1f;      // vertical grid step [Limit: 0.01..1]

  [[nodiscard]] NavBuildSettings Clamped() const;
  bool operator==(const NavBuildSettings&) const = default;
};

// An axis-aligned box in world space: the part of the world a build looks at.
struct NavBounds {
  glm::vec3 center{0.0f};
  glm::vec3 size{0.0f}; // full edge lengths, each >= 0

  [[nodiscard]] glm::vec3 Min() const { return center - size * 0.5f; }
  [[nodiscard]] glm::vec3 Max() const { return center + size * 0.5f; }
};

} // namespace engine
