// NavMeshSystem: the run's navigation: the registered mesh, the crowd of agents on it, and the frame step.
//
// Call order:
//   NavMeshSystem::RegisterFrameSystems(loop);    // once per run: MoveAgents(Time::DeltaTime()) in Navigation
//   NavMeshInstance handle = NavMeshSystem::Add(data);   // one mesh at a time; kept for the run
//   data.Rebuild(...);                            // agents follow at once
// Agents (NavMeshAgent.h) join while enabled and active. Whenever the registered mesh changes (Add, Remove,
// Rebuild) the crowd is made again on the new mesh: every agent is placed where its transform stands and,
// if it had a destination and is not stopped, asks for it again. An agent standing where the mesh has no
// surface nearby (within twice the largest crowd radius across and 1.5 times it up or down) is not placed,
// says so once, and waits for the next mesh.
//
// One frame, as MoveAgents runs it (nothing when the time step is zero or there is no mesh):
//   1. each placed agent's speed, acceleration and radius go to the crowd (templates and the game set them)
//   2. the crowd steps: paths, steering, avoidance between agents, movement along the mesh
//   3. each placed agent's transform takes its crowd position and turns toward its heading
//   4. arrivals: an agent within its stopping distance of the end of its path stops there; an agent whose
//      destination cannot be reached goes to the nearest reachable point and says so once
// The crowd owns agent positions; transforms are written from it, never read back (Warp moves an agent).
// A steady step allocates nothing, neither through operator new nor Detour's allocator, path planning
// included; five agents walking and re-planning cost about 10 microseconds a step in a release build
// (bench/nav). Up to MaxAgents agents are placed; more are refused with a log line.
// State belongs to the run (EngineContext); the run's thread only.
#pragma once

#include <glm/vec3.hpp>

#include "engine/nav/NavBuildSettings.h"

struct dtCrowdAgent;

namespace engine {

class FrameLoop;
class NavMeshAgent;
class NavMeshData;

// What Add returns: the registration of one mesh. Remove ends it (the destruction of the data does too).
class NavMeshInstance {
public:
  NavMeshInstance() = default;
  [[nodiscard]] bool Valid() const;
  void Remove();

private:
  friend class NavMeshSystem;
  explicit NavMeshInstance(NavMeshData* data) : m_data(data) {}
  NavMeshData* m_data = nullptr; // not owned
};

class NavMeshSystem {
public:
  static constexpr int MaxAgents = 64;
  static constexpr float MaxAgentRadius = 2.0f; // crowd radius limit; larger agent radii are cut to it

  // Puts MoveAgents(Time::DeltaTime()) into the frame loop's Navigation phase.
  static void RegisterFrameSystems(FrameLoop& loop);
  // One navigation step of deltaTime seconds (the steps above).
  static void MoveAgents(float deltaTime);

  // Agents walk on data's mesh from now on. A second mesh while one is registered is refused (logged) and
  // gives an invalid handle.
  static NavMeshInstance Add(NavMeshData& data);

  // The settings a build for agentTypeId uses (the defaults until some were set).
  [[nodiscard]] static NavBuildSettings BuildSettings(int agentTypeId);
  static void SetBuildSettings(const NavBuildSettings& settings);

  // Agents placed on the mesh now.
  [[nodiscard]] static int PlacedAgentCount();

private:
  friend class NavMeshAgent;
  friend class NavMeshData;
  friend class NavMeshInstance;

  static void Remove(NavMeshData& data);
  static void MeshChanged();
  static void Join(NavMeshAgent& agent);
  static void Leave(NavMeshAgent& agent);
  static void Place(NavMeshAgent& agent);
  static void Unplace(NavMeshAgent& agent);
  static void RequestDestination(NavMeshAgent& agent);
  static void DropMoveTarget(NavMeshAgent& agent);
  static bool Warp(NavMeshAgent& agent, const glm::vec3& position);
  // The crowd's state of a placed agent, or null.
  [[nodiscard]] static const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent);
  // Along a crowd agent's path to the end of its corridor.
  [[nodiscard]] static float PathLength(const dtCrowdAgent& agent);
};

} // namespace engine
