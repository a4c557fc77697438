// NavMeshAgent: walks its object over the run's navigation mesh, avoiding the other agents.
//
//   { "type": "NavMeshAgent", "speed": 5, "acceleration": 8, "angularSpeed": 360, "stoppingDistance": 0.2 }
// While enabled and active the agent is on the crowd of the run's mesh (NavMeshSystem.h has the frame step):
// enabling places it where its transform stands, disabling takes it off and forgets its destination. Its
// transform is then moved by the crowd every frame with the frame time; move it yourself only with Warp.
//
//   SetDestination(p)  plans a path to p. A p off the mesh is replaced by the nearest point of the mesh,
//                      and a p that cannot be reached by the nearest reachable point; the agent walks there
//                      and says so in the log (once in its life). False while the agent is disabled; without
//                      a mesh (or while the agent is not on it) the destination waits for the next mesh.
//   PathPending()      the path is being planned (a frame or so after SetDestination).
//   RemainingDistance() along the path to its end; infinity while pending or with no mesh; 0 with no
//                      destination. The agent stops once it is within stoppingDistance of the end.
//   SetStopped(true)   slows it to a halt and keeps the destination; SetStopped(false) walks on.
//   Warp(p)            puts it at p (the nearest point of the mesh) at once and drops its path.
// Field values are read every frame, so changing `speed` takes effect in the next step.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class NavMeshAgent final : public Component {
public:
  ~NavMeshAgent() override;
  [[nodiscard]] std::string_view TypeName() const override { return "NavMeshAgent"; }

  float speed = 3.5f;         // top speed, units per second [Limit: 0..100]
  float acceleration = 8.0f;  // units per second squared [Limit: 0.01..1000]
  float angularSpeed = 120;   // degrees per second the object turns toward its heading; 0 never turns [0..3600]
  float stoppingDistance = 0; // stops this close to the end of its path, units [Limit: 0..100]
  float radius = 0.5f;        // how far other agents keep away, units [Limit: 0.01..MaxAgentRadius]
  float height = 2.0f;        // units [Limit: 0.1..50]

  bool SetDestination(const glm::vec3& target);
  // Where the agent is heading: the point of the mesh its path ends at once planned, else the target given.
  [[nodiscard]] glm::vec3 Destination() const { return m_destination; }
  [[nodiscard]] bool HasDestination() const { return m_hasDestination; }
  void ResetPath();

  [[nodiscard]] bool PathPending() const;
  [[nodiscard]] float RemainingDistance() const;
  [[nodiscard]] glm::vec3 Velocity() const;
  // Placed on the crowd of a mesh (false while disabled, with no mesh, or off it).
  [[nodiscard]] bool IsOnNavMesh() const { return m_crowdIndex >= 0; }

  [[nodiscard]] bool IsStopped() const { return m_stopped; }
  void SetStopped(bool stopped);
  // False when p is not near the mesh (the agent then stays where it was).
  bool Warp(const glm::vec3& position);

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  friend class NavMeshSystem;

  glm::vec3 m_target{0.0f};      // as asked; asked again on every new mesh
  glm::vec3 m_destination{0.0f}; // where it is heading: the target, then the end of its planned path
  bool m_hasDestination = false;
  bool m_requested = false; // the crowd has the destination as its move target
  bool m_stopped = false;
  bool m_listed = false;        // among the run's agents
  bool m_toldOffMesh = false;   // said once that a destination was replaced
  bool m_toldNotPlaced = false; // said once that it stood off the mesh
  int m_crowdIndex = -1;        // slot in the crowd, -1 while not placed
};

} // namespace engine
