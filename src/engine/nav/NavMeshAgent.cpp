/*
 * Stores what an agent was asked to do and leaves the work on the crowd to NavMeshSystem.
 * SetDestination, ResetPath and SetStopped change the stored wish and request or drop the crowd's
 * move target to match, while the queries read the live crowd agent. The wish and the request are
 * separate flags, so a stopped or unplaced agent can still hold a destination.
 */
#include "engine/nav/NavMeshAgent.h"

#include <limits>

#include <glm/geometric.hpp>

#include <recastnavigation/DetourCrowd.h>

#include "engine/core/Transform.h"
#include "engine/nav/NavMeshSystem.h"

namespace engine {

NavMeshAgent::~NavMeshAgent() {
  if (m_listed) {
    NavMeshSystem::Leave(*this);
  }
}

void NavMeshAgent::OnEnable() {
  if (!m_listed) {
    NavMeshSystem::Join(*this);
  }
}

void NavMeshAgent::OnDisable() {
  if (m_listed) {
    NavMeshSystem::Leave(*this);
  }
  m_hasDestination = false;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  if (!m_listed) {
    return false;
  }
  // The old target goes first, so m_requested is false if the new request cannot be made yet.
  NavMeshSystem::DropMoveTarget(*this);
  m_target = target;
  m_destination = target;
  m_hasDestination = true;
  if (!m_stopped) {
    NavMeshSystem::RequestDestination(*this);
  }
  return true;
}

void NavMeshAgent::ResetPath() {
  NavMeshSystem::DropMoveTarget(*this);
  m_hasDestination = false;
}

void NavMeshAgent::SetStopped(bool stopped) {
  if (stopped == m_stopped) {
    return;
  }
  m_stopped = stopped;
  if (stopped) {
    NavMeshSystem::DropMoveTarget(*this);
  } else if (m_hasDestination) {
    NavMeshSystem::RequestDestination(*this);
  }
}

bool NavMeshAgent::Warp(const glm::vec3& position) { return m_listed && NavMeshSystem::Warp(*this, position); }

bool NavMeshAgent::PathPending() const {
  const dtCrowdAgent* agent = NavMeshSystem::CrowdAgent(*this);
  return agent != nullptr && m_requested &&
         (agent->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
          agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
          agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

float NavMeshAgent::RemainingDistance() const {
  if (!m_hasDestination) {
    return 0;
  }
  const dtCrowdAgent* agent = NavMeshSystem::CrowdAgent(*this);
  // A destination that still waits for a mesh also reads as infinitely far.
  if (agent == nullptr || PathPending() || (m_requested && agent->targetState != DT_CROWDAGENT_TARGET_VALID)) {
    return std::numeric_limits<float>::infinity();
  }
  // Arrival clears m_requested but not m_hasDestination, so the straight gap is what is left: with
  // stoppingDistance 0.2 it reads about 0.2, not 0.
  if (!m_requested) {
    return glm::distance(transform().Position(), m_destination); // arrived, or stopped short of it
  }
  return NavMeshSystem::PathLength(*agent);
}

glm::vec3 NavMeshAgent::Velocity() const {
  const dtCrowdAgent* agent = NavMeshSystem::CrowdAgent(*this);
  return agent == nullptr ? glm::vec3(0.0f) : glm::vec3(agent->vel[0], agent->vel[1], agent->vel[2]);
}

} // namespace engine
