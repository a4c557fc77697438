/*
 * Walks agents over the one registered navigation mesh by driving a Detour crowd and copying its
 * results back to transforms. A changed registration goes through MeshChanged, which discards the
 * old crowd and places the listed agents again; MoveAgents then pushes parameters, steps the crowd
 * and writes positions each frame. A destination passes through RequestDestination, which snaps it
 * to the mesh, and ends when MoveAgents finds the remaining path short enough. The shared state
 * lives in NavWorld, and m_crowdIndex ties an agent to its crowd slot, negative while it has none.
 */
#include "engine/nav/NavMeshSystem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

namespace {

// Detour allocates these objects through its own allocator, so they go back through its free
// functions, not delete.
struct FreeCrowd {
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};
struct FreeQuery {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

constexpr int kQueryNodes = 2048;
constexpr float kArrivalSlack = 0.01f; // units: the crowd slows toward the end and never quite reaches it
constexpr float kOnMeshSlack = 0.05f;  // units across: a destination this close to the mesh counts as on it

// The run's navigation.
struct NavWorld {
  NavMeshData* data = nullptr; // registered, not owned
  // The crowd and the query exist together or not at all, so testing the crowd is enough before
  // using either. Both keep raw pointers to the mesh and must be dropped before it is freed.
  std::unique_ptr<dtCrowd, FreeCrowd> crowd;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query; // for destinations far from the mesh
  std::vector<NavMeshAgent*> agents;                // enabled, on active objects, in the order they joined
  std::vector<NavBuildSettings> settings;           // one per agent type that was set
};

// Leave, Unplace and Remove use FindModule instead and cope with null, because they can run when
// the navigation state is already gone.
NavWorld& World() { return EngineContext::Current().Module<NavWorld>(); }

// A position for messages, the same under any process locale.
std::string Vec(const float* v) {
  std::string text = "(";
  for (int i = 0; i < 3; ++i) {
    char number[64];
    // to_chars writes no terminating zero, hence the append up to end. 64 characters hold even the
    // largest float with two decimals; {1, 2.5, -3} gives "(1.00, 2.50, -3.00)".
    const auto [end, ec] = std::to_chars(number, number + sizeof number, v[i], std::chars_format::fixed, 2);
    text.append(number, ec == std::errc{} ? end : number);
    text += i < 2 ? ", " : ")";
  }
  return text;
}

std::string Who(const NavMeshAgent& agent) { return "NavMeshAgent on '" + agent.gameObject().Name() + "'"; }

// Clamps copies of the component's fields and leaves the component as it was. Place uses the
// result to add an agent, MoveAgents to refresh it each step.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent) {
  dtCrowdAgentParams params{};
  // The crowd is initialised with this same maximum radius and sizes its search box from it, so a
  // larger agent must not get in.
  params.radius = std::clamp(agent.radius, 0.01f, NavMeshSystem::MaxAgentRadius);
  params.height = std::clamp(agent.height, 0.1f, 50.0f);
  params.maxAcceleration = std::clamp(agent.acceleration, 0.01f, 1000.0f);
  params.maxSpeed = std::clamp(agent.speed, 0.0f, 100.0f);
  // Both ranges grow with the body: a radius of 0.4 looks 4.8 units around for neighbours and 12
  // units along the path for shortcuts.
  params.collisionQueryRange = params.radius * 12;
  params.pathOptimizationRange = params.radius * 30;
  params.separationWeight = 2;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                       DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  params.obstacleAvoidanceType = 0;
  // Filter 0 is also the one used to snap positions and destinations, so snapping and path search
  // agree on which polygons count.
  params.queryFilterType = 0;
  params.userData = const_cast<NavMeshAgent*>(&agent);
  return params;
}

} // namespace

// Along the agent's corners to the end of its corridor (the corners cover the next few turns; past the last
// one the rest is taken as straight).
float NavMeshSystem::PathLength(const dtCrowdAgent& agent) {
  // An agent at the origin with corners (3,0,0) and (3,0,4), the last flagged as the end, has 7
  // units left. Without that flag and with a target at (3,0,10), the straight rest adds 6, making
  // 13.
  const float* from = agent.npos;
  float length = 0;
  for (int i = 0; i < agent.ncorners; ++i) {
    const float* corner = &agent.cornerVerts[i * 3];
    length += dtVdist(from, corner);
    from = corner;
  }
  // The test for no corners must come first, or the flag lookup would read index -1.
  if (agent.ncorners == 0 || (agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END) == 0) {
    length += dtVdist(from, agent.corridor.getTarget());
  }
  return length;
}

namespace {

// Turns the object about Y toward its horizontal velocity, at most angularSpeed degrees this step.
void TurnToward(NavMeshAgent& agent, const float* velocity, float deltaTime) {
  // This is speed squared, so the limit 1e-4 means 0.01 units per second. Below it the direction
  // is mostly noise and the object keeps its heading.
  const float sideways = velocity[0] * velocity[0] + velocity[2] * velocity[2];
  if (agent.angularSpeed <= 0 || sideways < 1e-4f) {
    return;
  }
  Transform& transform = agent.transform();
  // With x before z, yaw 0 faces +Z and 90 faces +X.
  const float want = glm::degrees(std::atan2(velocity[0], velocity[2]));
  const float have = transform.EulerAngles().y;
  // The remainder lies within -180 to 180 and so picks the short way round: want 170 and have -170
  // differ by 340, which becomes -20.
  const float turn = std::remainder(want - have, 360.0f);
  const float most = std::min(agent.angularSpeed, 3600.0f) * deltaTime;
  transform.SetEulerAngles({0, have + std::clamp(turn, -most, most), 0});
}

} // namespace

// Validity follows the data's registration, so copies of a handle turn invalid together.
bool NavMeshInstance::Valid() const { return m_data != nullptr && m_data->IsRegistered(); }

void NavMeshInstance::Remove() {
  if (Valid()) {
    NavMeshSystem::Remove(*m_data);
  }
  m_data = nullptr;
}

void NavMeshSystem::RegisterFrameSystems(FrameLoop& loop) {
  loop.AddSystem(FramePhase::Navigation, [] { MoveAgents(Time::DeltaTime()); });
}

NavMeshInstance NavMeshSystem::Add(NavMeshData& data) {
  NavWorld& world = World();
  // Adding the registered mesh again only hands out another handle; the crowd is not remade and
  // agents keep their paths.
  if (world.data == &data) {
    return NavMeshInstance(&data);
  }
  if (world.data != nullptr) {
    Log::Error("Navigation: a mesh is already registered; remove its NavMeshInstance before adding another "
               "(or rebuild the one registered)");
    return {};
  }
  world.data = &data;
  data.m_registered = true;
  MeshChanged();
  return NavMeshInstance(&data);
}

void NavMeshSystem::Remove(NavMeshData& data) {
  // Cleared even when the navigation state is gone, so that handles to this data stop being valid.
  data.m_registered = false;
  auto* world = EngineContext::Current().FindModule<NavWorld>();
  if (world == nullptr || world->data != &data) {
    return;
  }
  // Must be null before MeshChanged, which then frees the crowd and leaves the agents idle instead
  // of building on this mesh again.
  world->data = nullptr;
  MeshChanged();
}

NavBuildSettings NavMeshSystem::BuildSettings(int agentTypeId) {
  for (const NavBuildSettings& settings : World().settings) {
    if (settings.agentTypeId == agentTypeId) {
      return settings;
    }
  }
  NavBuildSettings defaults;
  defaults.agentTypeId = agentTypeId;
  return defaults;
}

void NavMeshSystem::SetBuildSettings(const NavBuildSettings& settings) {
  std::vector<NavBuildSettings>& all = World().settings;
  // BuildSettings returns the first match, so the old entry has to go for the latest call to win.
  std::erase_if(all, [&](const NavBuildSettings& s) { return s.agentTypeId == settings.agentTypeId; });
  all.push_back(settings.Clamped());
}

int NavMeshSystem::PlacedAgentCount() {
  const auto* world = EngineContext::Current().FindModule<NavWorld>();
  if (world == nullptr) {
    return 0;
  }
  return static_cast<int>(std::count_if(world->agents.begin(), world->agents.end(),
                                        [](const NavMeshAgent* agent) { return agent->m_crowdIndex >= 0; }));
}

// The crowd made again on the registered mesh (or none), with every agent placed afresh.
void NavMeshSystem::MeshChanged() {
  NavWorld& world = World();
  // The indices belong to the crowd about to be freed. m_hasDestination is kept, which lets Place
  // ask for the same destination on the new mesh.
  for (NavMeshAgent* agent : world.agents) {
    agent->m_crowdIndex = -1;
    agent->m_requested = false;
  }
  world.crowd.reset();
  world.query.reset();
  dtNavMesh* mesh = world.data == nullptr ? nullptr : world.data->DetourMesh();
  if (mesh == nullptr) {
    return;
  }
  // Held locally until both are initialised, so a failure leaves the world with neither.
  std::unique_ptr<dtCrowd, FreeCrowd> crowd(dtAllocCrowd());
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query(dtAllocNavMeshQuery());
  if (!crowd || !query || !crowd->init(MaxAgents, MaxAgentRadius, mesh) ||
      dtStatusFailed(query->init(mesh, kQueryNodes))) {
    Log::Error("Navigation: the crowd could not be made on the new mesh (out of memory); agents stay idle");
    return;
  }
  world.crowd = std::move(crowd);
  world.query = std::move(query);
  for (NavMeshAgent* agent : world.agents) {
    Place(*agent);
  }
}

void NavMeshSystem::Join(NavMeshAgent& agent) {
  NavWorld& world = World();
  // Listed before placing: an agent that finds no mesh or no room stays in the list, and the next
  // MeshChanged tries it again.
  world.agents.push_back(&agent);
  agent.m_listed = true;
  Place(agent);
}

void NavMeshSystem::Leave(NavMeshAgent& agent) {
  agent.m_listed = false;
  auto* world = EngineContext::Current().FindModule<NavWorld>();
  if (world == nullptr) {
    agent.m_crowdIndex = -1;
    return; // the run is ending and its navigation is already gone
  }
  Unplace(agent);
  std::erase(world->agents, &agent);
}

// On the crowd where the transform stands (the nearest point of the mesh), then toward its destination.
void NavMeshSystem::Place(NavMeshAgent& agent) {
  NavWorld& world = World();
  if (!world.crowd || agent.m_crowdIndex >= 0) {
    return;
  }
  const glm::vec3 position = agent.transform().Position();
  dtPolyRef polygon = 0;
  float nearest[3];
  // Searches only the crowd's small box around the transform; a polygon of 0 means nothing was
  // found there.
  world.crowd->getNavMeshQuery()->findNearestPoly(&position.x, world.crowd->getQueryHalfExtents(),
                                                  world.crowd->getFilter(0), &polygon, nearest);
  if (polygon == 0) {
    if (!agent.m_toldNotPlaced) {
      agent.m_toldNotPlaced = true;
      Log::Warning(Who(agent) + ": it stands at " + Vec(&position.x) +
                   ", too far from the navigation mesh to be placed on it; it stays until a mesh reaches it");
    }
    return;
  }
  const dtCrowdAgentParams params = ParamsOf(agent);
  const int index = world.crowd->addAgent(nearest, &params);
  if (index < 0) {
    Log::Error(Who(agent) + ": the crowd already holds " + std::to_string(MaxAgents) + " agents; this one stays idle");
    return;
  }
  agent.m_crowdIndex = index;
  // The transform takes the snapped point so that it and the crowd start from the same place.
  agent.transform().SetPosition({nearest[0], nearest[1], nearest[2]});
  if (agent.m_hasDestination && !agent.m_stopped) {
    RequestDestination(agent);
  }
}

void NavMeshSystem::Unplace(NavMeshAgent& agent) {
  auto* world = EngineContext::Current().FindModule<NavWorld>();
  if (world != nullptr && world->crowd && agent.m_crowdIndex >= 0) {
    world->crowd->removeAgent(agent.m_crowdIndex);
  }
  agent.m_crowdIndex = -1;
  agent.m_requested = false;
}

// The agent's destination, moved onto the mesh, becomes its crowd move target.
void NavMeshSystem::RequestDestination(NavMeshAgent& agent) {
  NavWorld& world = World();
  if (!world.crowd || agent.m_crowdIndex < 0) {
    return;
  }
  const glm::vec3 target = agent.m_target;
  const NavBounds& built = world.data->BuiltBounds();
  // The half extents reach from the target past the whole built box. For a size of 40 around 0 and
  // a target at x = 100, reach is 140 and covers -40 to 240. The minimum of 1 keeps a flat mesh
  // from giving a flat search box.
  const glm::vec3 reach = glm::max(built.size, glm::vec3(1.0f)) + glm::abs(target - built.center);
  dtPolyRef polygon = 0;
  float nearest[3];
  world.query->findNearestPoly(&target.x, &reach.x, world.crowd->getFilter(0), &polygon, nearest);
  if (polygon == 0) {
    return; // the mesh has no polygon at all: nothing to walk to
  }
  const float across = std::hypot(nearest[0] - target.x, nearest[2] - target.z);
  const float along = std::abs(nearest[1] - target.y);
  // Height is judged more loosely than distance across: with agentHeight 1.8, a target 1.2 above
  // the floor passes quietly, while one 0.2 to the side of the mesh is reported.
  if ((across > kOnMeshSlack || along > world.data->Settings().agentHeight) && !agent.m_toldOffMesh) {
    agent.m_toldOffMesh = true;
    Log::Warning(Who(agent) + ": the destination " + Vec(&target.x) +
                 " is off the navigation mesh; it walks to the nearest reachable point " + Vec(nearest));
  }
  // This only queues the request; the path is searched during later crowd updates, which is why
  // MoveAgents waits for a valid target state.
  world.crowd->requestMoveTarget(agent.m_crowdIndex, polygon, nearest);
  agent.m_destination = {nearest[0], nearest[1], nearest[2]};
  agent.m_requested = true;
}

void NavMeshSystem::DropMoveTarget(NavMeshAgent& agent) {
  NavWorld& world = World();
  if (world.crowd && agent.m_crowdIndex >= 0 && agent.m_requested) {
    world.crowd->resetMoveTarget(agent.m_crowdIndex);
  }
  agent.m_requested = false;
}

bool NavMeshSystem::Warp(NavMeshAgent& agent, const glm::vec3& position) {
  NavWorld& world = World();
  if (!world.crowd) {
    return false;
  }
  dtPolyRef polygon = 0;
  float nearest[3];
  world.crowd->getNavMeshQuery()->findNearestPoly(&position.x, world.crowd->getQueryHalfExtents(),
                                                  world.crowd->getFilter(0), &polygon, nearest);
  // Checked before anything changes, so a failed warp leaves the agent where it was, still on its
  // path.
  if (polygon == 0) {
    return false;
  }
  // The crowd owns positions: a jump is a new agent where it lands.
  Unplace(agent);
  // Cleared before Place, which would otherwise send the agent back toward its old destination.
  agent.m_hasDestination = false;
  agent.transform().SetPosition({nearest[0], nearest[1], nearest[2]});
  Place(agent);
  return agent.m_crowdIndex >= 0;
}

const dtCrowdAgent* NavMeshSystem::CrowdAgent(const NavMeshAgent& agent) {
  if (agent.m_crowdIndex < 0) {
    return nullptr;
  }
  const auto* world = EngineContext::Current().FindModule<NavWorld>();
  // The pointer leads into the current crowd and dies with it when MeshChanged makes a new one.
  return world == nullptr || !world->crowd ? nullptr : world->crowd->getAgent(agent.m_crowdIndex);
}

void NavMeshSystem::MoveAgents(float deltaTime) {
  auto* world = EngineContext::Current().FindModule<NavWorld>();
  if (world == nullptr || !world->crowd || deltaTime <= 0) {
    return;
  }
  dtCrowd& crowd = *world->crowd;

  // 1. Parameters, as the game and the templates left them.
  for (NavMeshAgent* agent : world->agents) {
    if (agent->m_crowdIndex >= 0) {
      const dtCrowdAgentParams params = ParamsOf(*agent);
      crowd.updateAgentParameters(agent->m_crowdIndex, &params);
    }
  }

  // 2. The crowd steps.
  crowd.update(deltaTime, nullptr);

  // 3 and 4. Transforms, heading, arrivals.
  for (NavMeshAgent* agent : world->agents) {
    if (agent->m_crowdIndex < 0) {
      continue;
    }
    dtCrowdAgent& state = *crowd.getEditableAgent(agent->m_crowdIndex);
    // The crowd's position overwrites the transform every step, so a placed agent is moved by
    // Warp, not by setting its transform.
    agent->transform().SetPosition({state.npos[0], state.npos[1], state.npos[2]});
    TurnToward(*agent, state.vel, deltaTime);
    // Until the path is ready, the corridor and corners do not describe the requested destination,
    // and the arrival test below could end the walk too early.
    if (!agent->m_requested || state.targetState != DT_CROWDAGENT_TARGET_VALID) {
      continue;
    }
    if (state.partial && !agent->m_toldOffMesh) {
      agent->m_toldOffMesh = true;
      Log::Warning(Who(*agent) + ": the destination " + Vec(state.targetPos) +
                   " cannot be reached from where it is; it walks to the nearest reachable point " +
                   Vec(state.corridor.getTarget()));
    }
    // Kept apart from the warning, which is given once, so that m_destination follows the
    // reachable end on each step.
    if (state.partial) {
      const float* reachable = state.corridor.getTarget();
      agent->m_destination = {reachable[0], reachable[1], reachable[2]};
    }
    // With stoppingDistance 0 the slack of 0.01 still lets the walk end.
    if (PathLength(state) <= std::max(agent->stoppingDistance, kArrivalSlack)) {
      crowd.resetMoveTarget(agent->m_crowdIndex);
      // Dropping the target alone would let the agent coast while it slows down; zeroing all three
      // velocities stops it at once.
      dtVset(state.vel, 0, 0, 0);
      dtVset(state.dvel, 0, 0, 0);
      dtVset(state.nvel, 0, 0, 0);
      agent->m_requested = false;
    }
  }
}

} // namespace engine
