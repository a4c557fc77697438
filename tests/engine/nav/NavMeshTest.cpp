// Navigation as the porters use it: a mesh built from marked boxes and a ramp, agents that cross it at any
// frame time, follow a rebuild of the same mesh, keep apart from each other, and go to the nearest point
// they can reach when sent somewhere they cannot; a mesh kept in the cache is read back for the same
// geometry only, and a spoilt file is built again. Everything steps frame by frame, never by the clock.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/registration/EngineComponents.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ResourceFileSystem.h"
#include "engine/resources/ResourceStore.h"
#include "engine/resources/Template.h"

namespace engine {
namespace {

constexpr float kRampDegrees = 18.434949f; // rises 2 over 6

class NavMeshTest : public testing::Test {
protected:
  NavMeshTest() : m_loop(m_scene) {
    Scene::SetActive(&m_scene);
    NavMeshSourceTag::SetGeometryReader(&MeshRenderer::AppendWorldTriangles);
    NavMeshSystem::RegisterFrameSystems(m_loop);
    m_instance = NavMeshSystem::Add(m_mesh);
  }
  ~NavMeshTest() override {
    m_scene.Clear();
    Scene::SetActive(nullptr);
  }

  // A walkable box, marked as a source: centre, edge lengths, degrees about Z.
  GameObject& Box(glm::vec3 center, glm::vec3 size, float rollDegrees = 0) {
    GameObject& box = m_scene.CreateGameObject("Box");
    box.transform().SetPosition(center);
    box.transform().SetEulerAngles({0, 0, rollDegrees});
    PrimitiveDesc desc;
    desc.size = size;
    box.AddComponent<MeshRenderer>(Mesh::Primitive(desc), nullptr);
    box.AddComponent<NavMeshSourceTag>();
    return box;
  }

  // Two 6 x 6 landings, the low one's top at y = 0 (x -9 .. -3), the high one's at y = 2 (x 3 .. 9), and a
  // ramp between them, 3 wide, its ends sunk a little into the landings.
  GameObject& TwoLandingsAndRamp() {
    Box({-6, -0.5f, 0}, {6, 1, 6});
    Box({6, 1.5f, 0}, {6, 1, 6});
    GameObject& ramp = Box({0, 1 - 0.1f / std::cos(glm::radians(kRampDegrees)), 0}, {6.6f, 0.2f, 3}, kRampDegrees);
    // The ramp's surface climbs toward +x.
    EXPECT_GT(ramp.transform().TransformPoint({0.5f, 0.5f, 0}).y, ramp.transform().TransformPoint({-0.5f, 0.5f, 0}).y);
    return ramp;
  }

  bool Rebuild(const NavBounds& box = {{0, 0, 0}, {200, 20, 200}}) {
    NavMeshSourceTag::CollectSources(m_sources);
    return m_mesh.Rebuild(NavMeshSystem::BuildSettings(0), m_sources, box);
  }

  NavMeshAgent& Agent(glm::vec3 position, float stoppingDistance = 0) {
    GameObject& object = m_scene.CreateGameObject("Porter");
    object.transform().SetPosition(position);
    auto& agent = object.AddComponent<NavMeshAgent>();
    agent.stoppingDistance = stoppingDistance;
    return agent;
  }

  // Runs frames of dt until done() or the seconds are up; true when done() came true.
  template <class Done> bool RunUntil(float dt, float seconds, Done&& done) {
    for (int frame = 0; frame * dt < seconds; ++frame) {
      m_loop.RunFrame(dt);
      if (done()) {
        return true;
      }
    }
    return false;
  }

  Scene m_scene;
  FrameLoop m_loop;
  NavMeshData m_mesh;
  NavMeshInstance m_instance;
  std::vector<NavBuildSource> m_sources;
};

// Within `slack` of where it should be, across and up.
::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float slack) {
  if (glm::distance(actual, expected) <= slack) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << ", " << actual.z << "), wanted ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ") within "
                                       << slack;
}

TEST_F(NavMeshTest, AnAgentCrossesTheRampFromOneLandingToTheOtherAtEveryFrameTime) {
  TwoLandingsAndRamp();
  ASSERT_TRUE(Rebuild());
  for (const float dt : {1.0f / 60.0f, 1.0f / 10.0f}) {
    SCOPED_TRACE(dt);
    NavMeshAgent& agent = Agent({-7, 0, 0}, 0.5f);
    agent.speed = 5;
    ASSERT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({7, 2, 0}));

    float lowest = 10, highest = -10, heightOnRampMiddle = -1;
    bool sawPending = agent.PathPending();
    const bool arrived = RunUntil(dt, 20, [&] {
      const glm::vec3 p = agent.transform().Position();
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
      if (std::abs(p.x) < 0.5f) {
        heightOnRampMiddle = p.y;
      }
      sawPending = sawPending || agent.PathPending();
      return !agent.PathPending() && agent.RemainingDistance() <= agent.stoppingDistance;
    });
    ASSERT_TRUE(arrived) << "still " << agent.RemainingDistance() << " to go";
    EXPECT_TRUE(sawPending);
    EXPECT_TRUE(Near(agent.transform().Position(), {7, 2, 0}, 0.5f + 0.15f));
    EXPECT_NEAR(heightOnRampMiddle, 1, 0.25f) << "walked over the ramp, not through the air";
    EXPECT_GT(lowest, -0.2f);
    EXPECT_LT(highest, 2.2f);
    // Having arrived, it stays.
    const glm::vec3 there = agent.transform().Position();
    RunUntil(dt, 1, [] { return false; });
    EXPECT_TRUE(Near(agent.transform().Position(), there, 0.05f));
    EXPECT_LT(glm::length(agent.Velocity()), 0.01f);
    agent.gameObject().SetActive(false);
  }
}

TEST_F(NavMeshTest, ARebuildInPlaceCarriesAgentsOntoTheNewMesh) {
  GameObject& ramp = TwoLandingsAndRamp();
  ramp.SetActive(false); // the landings alone: the high one cannot be reached
  ASSERT_TRUE(Rebuild());
  NavMeshAgent& agent = Agent({-7, 0, 0});
  agent.speed = 5;
  LogCapture log;
  agent.SetDestination({6, 2, 0});
  RunUntil(1.0f / 30, 10, [&] { return !agent.PathPending() && agent.RemainingDistance() <= 0.05f; });
  EXPECT_EQ(log.Count("cannot be reached"), 1);
  EXPECT_LT(agent.transform().Position().x, -2.5f) << "stays on the low landing, at its edge nearest the goal";
  EXPECT_GT(agent.transform().Position().x, -4);

  ramp.SetActive(true);
  ASSERT_TRUE(Rebuild()); // the same registered data: no new registration
  EXPECT_TRUE(m_instance.Valid());
  EXPECT_EQ(NavMeshSystem::PlacedAgentCount(), 1);
  EXPECT_TRUE(agent.IsOnNavMesh());
  const bool arrived =
      RunUntil(1.0f / 30, 15, [&] { return !agent.PathPending() && agent.RemainingDistance() <= 0.05f; });
  EXPECT_TRUE(arrived);
  EXPECT_TRUE(Near(agent.transform().Position(), {6, 2, 0}, 0.15f));
  EXPECT_EQ(log.Count("cannot be reached"), 1) << "said once in the agent's life";
}

TEST_F(NavMeshTest, TwoAgentsWalkingHeadOnKeepApart) {
  Box({0, -0.5f, 0}, {20, 1, 6});
  ASSERT_TRUE(Rebuild());
  NavMeshAgent& east = Agent({-6, 0, 0});
  NavMeshAgent& west = Agent({6, 0, 0});
  east.SetDestination({6, 0, 0});
  west.SetDestination({-6, 0, 0});
  float closest = std::numeric_limits<float>::infinity();
  const bool bothArrived = RunUntil(1.0f / 60, 20, [&] {
    closest = std::min(closest, glm::distance(east.transform().Position(), west.transform().Position()));
    return east.RemainingDistance() <= 0.05f && west.RemainingDistance() <= 0.05f;
  });
  EXPECT_TRUE(bothArrived);
  EXPECT_GT(closest, (east.radius + west.radius) * 0.9f) << "they pass beside each other, not through";
  EXPECT_TRUE(Near(east.transform().Position(), {6, 0, 0}, 0.15f));
  EXPECT_TRUE(Near(west.transform().Position(), {-6, 0, 0}, 0.15f));
}

TEST_F(NavMeshTest, ADestinationOffTheMeshSendsTheAgentToTheNearestPointAndSaysSoOnce) {
  TwoLandingsAndRamp();
  ASSERT_TRUE(Rebuild());
  NavMeshAgent& agent = Agent({-6, 0, 0});
  LogCapture log;
  agent.SetDestination({-6, 0, 10}); // ten units beside the low landing, whose walkable edge is at z = 2.5
  RunUntil(1.0f / 60, 10, [&] { return !agent.PathPending() && agent.RemainingDistance() <= 0.05f; });
  EXPECT_TRUE(Near(agent.transform().Position(), {-6, 0, 2.5f}, 0.3f));
  EXPECT_TRUE(Near(agent.Destination(), {-6, 0, 2.5f}, 0.3f));
  agent.SetDestination({-6, 0, -10});
  RunUntil(1.0f / 60, 10, [&] { return !agent.PathPending() && agent.RemainingDistance() <= 0.05f; });
  EXPECT_TRUE(Near(agent.transform().Position(), {-6, 0, -2.5f}, 0.3f));
  EXPECT_EQ(log.Count("is off the navigation mesh"), 1);
}

// Sources that give nothing to walk on: one clear line, and agents stay idle where they are.
TEST_F(NavMeshTest, NothingWalkableLeavesAgentsIdle) {
  struct Case {
    const char* name;
    int boxes; // 0 or 1
    glm::vec3 center, size;
    float rollDegrees;
  };
  const Case cases[] = {
      {"no sources", 0, {}, {}, 0},
      {"a post too narrow to stand on", 1, {0, -1, 0}, {0.6f, 2, 0.6f}, 0},
      {"a floor outside the box", 1, {500, -0.5f, 0}, {6, 1, 6}, 0},
      {"a wall too steep to climb", 1, {0, 0, 0}, {6, 0.2f, 6}, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_scene.Clear();
    if (c.boxes == 1) {
      Box(c.center, c.size, c.rollDegrees);
    }
    NavMeshAgent& agent = Agent({0, 0, 0});
    LogCapture log;
    EXPECT_FALSE(Rebuild());
    EXPECT_FALSE(m_mesh.HasMesh());
    EXPECT_EQ(log.Count("give no walkable surface for agent type 0"), 1);
    EXPECT_TRUE(agent.SetDestination({3, 0, 0}));
    RunUntil(1.0f / 60, 1, [] { return false; });
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.transform().Position(), glm::vec3(0));
    EXPECT_EQ(agent.RemainingDistance(), std::numeric_limits<float>::infinity());
  }
}

TEST_F(NavMeshTest, BadGeometryIsLeftOutAndNamed) {
  NavBuildSource goodFloor;
  goodFloor.vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
  goodFloor.indices = {0, 2, 1, 0, 3, 2}; // facing up
  NavBuildSource badIndex = goodFloor;
  badIndex.indices[4] = 9;
  NavBuildSource notANumber = goodFloor;
  notANumber.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
  const std::vector<NavBuildSource> sources{badIndex, goodFloor, notANumber};
  LogCapture log;
  EXPECT_TRUE(m_mesh.Rebuild(NavBuildSettings{}, sources, {{0, 0, 0}, {20, 4, 20}}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Navigation source 0: index 9 is outside its 4 vertices"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Navigation source 2: a vertex is not a finite number"));
  EXPECT_GT(m_mesh.PolygonCount(), 0);
}

// A map template carries the build settings, the marked floor (a primitive model) and the agent's fields.
TEST_F(NavMeshTest, SettingsSourcesAndAgentsComeFromTemplates) {
  ComponentRegistry registry;
  RegisterEngineComponents(registry);
  auto files = std::make_unique<MemoryFileSystem>();
  files->Add("Map/Map_1.json", R"({ "components": [ { "type": "NavMeshSettings", "agentRadius": 1.5 } ],
    "children": [
      { "name": "Floor", "transform": { "position": [0, -0.5, 0] }, "components": [
        { "type": "PrimitiveModel", "shape": "Box", "size": [10, 1, 10] }, { "type": "NavMeshSourceTag" } ] },
      { "name": "Porter", "transform": { "position": [0, 0, 0] }, "components": [
        { "type": "NavMeshAgent", "speed": 5, "acceleration": 50, "stoppingDistance": 0.1 } ] } ] })");
  ResourceStore store(std::move(files), registry);
  GameObject* map = Instantiate(store.LoadTemplate("Map/Map_1"), nullptr);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(NavMeshSystem::BuildSettings(0).agentRadius, 1.5f);
  ASSERT_TRUE(Rebuild());
  EXPECT_EQ(m_mesh.Settings().agentRadius, 1.5f);
  auto* agent = map->transform().Find("Porter")->gameObject().GetComponent<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->speed, 5);
  agent->SetDestination({9, 0, 0}); // beyond the floor's edge at x = 5, which the wide agent keeps 1.5 from
  RunUntil(1.0f / 60, 5, [&] { return !agent->PathPending() && agent->RemainingDistance() <= 0.1f; });
  EXPECT_NEAR(agent->transform().Position().x, 3.5f, 0.25f);
}

// A cache folder of its own, on for the test's lifetime.
class NavMeshCacheTest : public NavMeshTest {
protected:
  NavMeshCacheTest() {
    m_folder = std::filesystem::temp_directory_path() / ("millstone-navcache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_folder);
    NavMeshCache::SetFolder(m_folder.string());
  }
  ~NavMeshCacheTest() override {
    NavMeshCache::SetFolder({});
    std::filesystem::remove_all(m_folder);
  }

  [[nodiscard]] std::string CacheFile() {
    NavMeshSourceTag::CollectSources(m_sources);
    return NavMeshCache::PathOf(NavMeshCache::Key(NavMeshSystem::BuildSettings(0).Clamped(), m_sources, kBox));
  }

  // An agent on the low landing reaches the high one: the mesh is one to walk on, not just one that loaded.
  bool CrossesTheRamp() {
    NavMeshAgent& agent = Agent({-7, 0, 0}, 0.5f);
    agent.speed = 5;
    const bool sent = agent.SetDestination({7, 2, 0});
    const bool arrived = sent && RunUntil(1.0f / 30.0f, 20, [&] {
                           return !agent.PathPending() && agent.RemainingDistance() <= agent.stoppingDistance;
                         });
    const bool there = glm::distance(agent.transform().Position(), glm::vec3(7, 2, 0)) < 0.7f;
    agent.gameObject().SetActive(false);
    return arrived && there; // without a way up it stops at the nearest point below
  }

  static inline const NavBounds kBox{{0, 0, 0}, {200, 20, 200}};
  std::filesystem::path m_folder;
};

TEST_F(NavMeshCacheTest, TheSameGeometryIsReadFromTheCacheAndOtherGeometryIsBuilt) {
  GameObject& ramp = TwoLandingsAndRamp();
  ASSERT_TRUE(Rebuild(kBox));
  EXPECT_FALSE(m_mesh.FromCache());
  const int polygons = m_mesh.PolygonCount();
  const NavBounds built = m_mesh.BuiltBounds();
  EXPECT_TRUE(std::filesystem::exists(CacheFile()));

  ASSERT_TRUE(Rebuild(kBox));
  EXPECT_TRUE(m_mesh.FromCache());
  EXPECT_EQ(m_mesh.PolygonCount(), polygons);
  EXPECT_EQ(m_mesh.BuiltBounds().center, built.center);
  EXPECT_EQ(m_mesh.BuiltBounds().size, built.size);
  EXPECT_TRUE(CrossesTheRamp());

  // The ramp taken away: the old file is not this geometry's, so the mesh is built, and has no way up.
  ramp.SetActive(false);
  ASSERT_TRUE(Rebuild(kBox));
  EXPECT_FALSE(m_mesh.FromCache());
  EXPECT_FALSE(CrossesTheRamp());
}

TEST_F(NavMeshCacheTest, AFileThatIsDamagedOrRefusedIsNamedAndTheMeshBuiltAgain) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<char>& bytes);
    const char* logged;
  };
  const Case cases[] = {
      {"cut short", [](std::vector<char>& bytes) { bytes.resize(bytes.size() / 2); }, "does not fit"},
      {"a byte of the mesh changed", [](std::vector<char>& bytes) { bytes[bytes.size() - 7] ^= 0x5a; }, "damaged"},
      {"not a file of ours", [](std::vector<char>& bytes) { bytes.assign(12, 'x'); }, "not a mesh file"},
  };
  TwoLandingsAndRamp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Rebuild(kBox)); // built or read: either way the file is there and sound
    const std::string path = CacheFile();
    std::vector<char> bytes;
    {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    c.spoil(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    LogCapture log;
    ASSERT_TRUE(Rebuild(kBox));
    EXPECT_FALSE(m_mesh.FromCache());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, path));
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_TRUE(CrossesTheRamp());
    ASSERT_TRUE(Rebuild(kBox)); // stored again
    EXPECT_TRUE(m_mesh.FromCache());
  }
}

TEST_F(NavMeshCacheTest, ATileDetourRefusesIsForgottenAndBuiltAgain) {
  TwoLandingsAndRamp();
  ASSERT_TRUE(Rebuild(kBox));
  NavMeshSourceTag::CollectSources(m_sources);
  const std::uint64_t key = NavMeshCache::Key(NavMeshSystem::BuildSettings(0).Clamped(), m_sources, kBox);
  // A sound file of the right key whose tile is not Detour's: its checksum matches, Detour's check does not.
  const std::vector<unsigned char> notATile(256, 0x11);
  NavMeshCache::Store(key, notATile, 3, kBox);

  LogCapture log;
  ASSERT_TRUE(Rebuild(kBox));
  EXPECT_FALSE(m_mesh.FromCache());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Detour refused"));
  EXPECT_TRUE(CrossesTheRamp());
  ASSERT_TRUE(Rebuild(kBox));
  EXPECT_TRUE(m_mesh.FromCache());
}

} // namespace
} // namespace engine
