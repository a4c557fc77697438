#include "engine/nav/NavMeshData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSystem.h"

namespace engine {

namespace {

// Recast's own messages go to our log; only its errors are worth a line.
class BuildContext final : public rcContext {
public:
  BuildContext() : rcContext(true) { enableTimer(false); }

protected:
  // The length is held at 0 or more because a negative one would turn into a huge size_t.
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category == RC_LOG_ERROR) {
      Log::Error("Navigation mesh build: " + std::string(message, static_cast<size_t>(std::max(0, length))));
    }
  }
};

// The free function is a template argument, so one deleter serves each Recast structure below and
// every early return in Rebuild releases what was allocated.
template <class T, void (*Free)(T*)> struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

constexpr unsigned short kWalkFlag = 1; // every polygon can be walked (Detour's filters skip flag 0)

// Texts for messages, the same under any process locale.
std::string Num(float value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc{} ? end : text);
}

std::string Fixed2(float value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return std::string(text, ec == std::errc{} ? end : text);
}

std::string Vec(const glm::vec3& v) { return "(" + Fixed2(v.x) + ", " + Fixed2(v.y) + ", " + Fixed2(v.z) + ")"; }

// Whole triangles, indices inside the source, finite vertices; logs what is wrong with the source otherwise.
bool SourceIsUsable(const NavBuildSource& source, size_t number) {
  if (source.indices.size() % 3 != 0) {
    Log::Error("Navigation source " + std::to_string(number) + ": " + std::to_string(source.indices.size()) +
               " indices are not whole triangles; the source is left out of the build");
    return false;
  }
  // CoveredBox and the rasterizer index the vertices without a check of their own, so a bad index
  // has to be caught here.
  for (const int index : source.indices) {
    if (index < 0 || static_cast<size_t>(index) >= source.vertices.size()) {
      Log::Error("Navigation source " + std::to_string(number) + ": index " + std::to_string(index) +
                 " is outside its " + std::to_string(source.vertices.size()) +
                 " vertices; the source is left out of the build");
      return false;
    }
  }
  // Vertices that no index uses are checked too, so a single bad one drops the whole source.
  for (const glm::vec3& v : source.vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      Log::Error("Navigation source " + std::to_string(number) +
                 ": a vertex is not a finite number; the source is left out of the build");
      return false;
    }
  }
  return true;
}

// The part of the box that the usable sources' triangles reach, grown by a margin so edges are kept whole.
bool CoveredBox(std::span<const NavBuildSource> sources, const std::vector<bool>& usable, const NavBounds& bounds,
                float margin, glm::vec3& low, glm::vec3& high) {
  bool any = false;
  glm::vec3 sourceLow(0.0f), sourceHigh(0.0f);
  for (size_t s = 0; s < sources.size(); ++s) {
    if (!usable[s]) {
      continue;
    }
    // Going through the indices keeps unused vertices from stretching the box.
    for (const int index : sources[s].indices) {
      const glm::vec3& v = sources[s].vertices[static_cast<size_t>(index)];
      // The first vertex seeds both corners; starting from zero would pull the origin into the
      // box.
      sourceLow = any ? glm::min(sourceLow, v) : v;
      sourceHigh = any ? glm::max(sourceHigh, v) : v;
      any = true;
    }
  }
  if (!any) {
    return false;
  }
  // With a box from x -50 to 50, a floor from 0 to 40 and a margin of 0.7, the result runs from
  // -0.7 to 40.7. A floor from 60 to 80 gives low 59.3 and high 50, which the test below rejects
  // as outside the box.
  low = glm::max(bounds.Min(), sourceLow - glm::vec3(margin));
  high = glm::min(bounds.Max(), sourceHigh + glm::vec3(margin));
  return low.x < high.x && low.y <= high.y && low.z < high.z;
}

std::vector<bool> UsableSources(std::span<const NavBuildSource> sources) {
  std::vector<bool> usable(sources.size());
  for (size_t s = 0; s < sources.size(); ++s) {
    usable[s] = SourceIsUsable(sources[s], s);
  }
  return usable;
}

// The grid over the covered box, in cells, and the limits Recast builds with.
rcConfig GridConfig(const NavBuildSettings& settings, const glm::vec3& low, const glm::vec3& high) {
  rcConfig config{};
  config.cs = settings.cellSize;
  config.ch = settings.cellHeight;
  config.walkableSlopeAngle = settings.maxSlope;
  config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
  config.walkableClimb = static_cast<int>(std::floor(settings.stepHeight / config.ch));
  config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs));
  config.maxEdgeLen = static_cast<int>(12.0f / config.cs);
  config.maxSimplificationError = 1.3f;
  config.minRegionArea = 8 * 8;     // cells: islands smaller than this are dropped
  config.mergeRegionArea = 20 * 20; // cells: regions smaller than this merge with a neighbour
  config.maxVertsPerPoly = 6;
  config.detailSampleDist = 6 * config.cs;
  config.detailSampleMaxError = config.ch;
  rcVcopy(config.bmin, &low.x);
  rcVcopy(config.bmax, &high.x);
  rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
  return config;
}

// The usable sources' triangles rasterized, without the spans agents cannot stand on; empty when Recast fails.
Heightfield RasterizeWalkable(BuildContext& context, const rcConfig& config, std::span<const NavBuildSource> sources,
                              const std::vector<bool>& usable) {
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax, config.cs,
                                     config.ch)) {
    return {};
  }
  std::vector<unsigned char> areas;
  std::vector<int> triangles;
  for (size_t s = 0; s < sources.size(); ++s) {
    if (!usable[s] || sources[s].indices.empty()) {
      continue;
    }
    // Our front faces turn the other way round from Recast's: it finds a floor's up side by the order.
    triangles.assign(sources[s].indices.begin(), sources[s].indices.end());
    for (size_t t = 0; t < triangles.size(); t += 3) {
      std::swap(triangles[t + 1], triangles[t + 2]);
    }
    const float* vertices = &sources[s].vertices.front().x;
    const int vertexCount = static_cast<int>(sources[s].vertices.size());
    const int triangleCount = static_cast<int>(triangles.size() / 3);
    areas.assign(static_cast<size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, vertices, vertexCount, triangles.data(), triangleCount,
                            areas.data());
    if (!rcRasterizeTriangles(&context, vertices, vertexCount, triangles.data(), areas.data(), triangleCount, *solid,
                              config.walkableClimb)) {
      return {};
    }
  }
  rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
  rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);
  return solid;
}

// The walkable surface in regions, eroded by the agent's radius; empty when Recast fails.
CompactHeightfield BuildRegions(BuildContext& context, const rcConfig& config, rcHeightfield& solid) {
  CompactHeightfield compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, solid, *compact) ||
      !rcErodeWalkableArea(&context, config.walkableRadius, *compact) || !rcBuildDistanceField(&context, *compact) ||
      !rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea)) {
    return {};
  }
  return compact;
}

// The regions' outlines as polygons, every one walkable, with their height detail; false when Recast fails or
// no polygon is left.
bool BuildPolygons(BuildContext& context, const rcConfig& config, rcCompactHeightfield& compact, PolyMesh& polygons,
                   PolyMeshDetail& detail) {
  ContourSet contours(rcAllocContourSet());
  polygons.reset(rcAllocPolyMesh());
  detail.reset(rcAllocPolyMeshDetail());
  if (!contours || !polygons || !detail ||
      !rcBuildContours(&context, compact, config.maxSimplificationError, config.maxEdgeLen, *contours) ||
      !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polygons) ||
      !rcBuildPolyMeshDetail(&context, *polygons, compact, config.detailSampleDist, config.detailSampleMaxError,
                             *detail)) {
    return false;
  }
  if (polygons->npolys == 0) {
    return false;
  }
  for (int i = 0; i < polygons->npolys; ++i) {
    polygons->flags[i] = kWalkFlag;
    polygons->areas[i] = 0;
  }
  return true;
}

// Detour's data of one tile (allocated by Detour; whoever takes it frees it with dtFree or hands it to a mesh).
struct TileData {
  unsigned char* data = nullptr;
  int size = 0;
};

// The polygons packed into one Detour tile; false (logged) when Detour cannot pack them.
bool PackTile(const NavBuildSettings& settings, const rcConfig& config, const rcPolyMesh& polygons,
              const rcPolyMeshDetail& detail, TileData& tile) {
  dtNavMeshCreateParams params{};
  params.verts = polygons.verts;
  params.vertCount = polygons.nverts;
  params.polys = polygons.polys;
  params.polyAreas = polygons.areas;
  params.polyFlags = polygons.flags;
  params.polyCount = polygons.npolys;
  params.nvp = polygons.nvp;
  params.detailMeshes = detail.meshes;
  params.detailVerts = detail.verts;
  params.detailVertsCount = detail.nverts;
  params.detailTris = detail.tris;
  params.detailTriCount = detail.ntris;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.stepHeight;
  rcVcopy(params.bmin, polygons.bmin);
  rcVcopy(params.bmax, polygons.bmax);
  params.cs = config.cs;
  params.ch = config.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &tile.data, &tile.size)) {
    Log::Error("Navigation mesh build: Detour could not pack " + std::to_string(polygons.npolys) + " polygons with " +
               std::to_string(polygons.nverts) +
               " vertices into one tile (more than 65535 vertices?); use a larger cell size or a smaller box");
    return false;
  }
  return true;
}

} // namespace

// Defined here because the header only forward-declares dtNavMesh.
void NavMeshData::FreeMesh::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

NavMeshData::NavMeshData() = default;

NavMeshData::~NavMeshData() {
  // Unregistering drops the crowd while the mesh it points to still exists; m_mesh is destroyed
  // only after this body.
  if (m_registered) {
    NavMeshSystem::Remove(*this);
  }
}

bool NavMeshData::LoadCached(std::uint64_t key) {
  NavMeshCache::Entry entry;
  if (!NavMeshCache::Load(key, entry)) {
    return false;
  }
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(entry.tile.size()), DT_ALLOC_PERM));
  std::unique_ptr<dtNavMesh, FreeMesh> mesh(dtAllocNavMesh());
  if (data == nullptr || !mesh) {
    dtFree(data);
    return false;
  }
  std::memcpy(data, entry.tile.data(), entry.tile.size());
  if (dtStatusFailed(mesh->init(data, static_cast<int>(entry.tile.size()), DT_TILE_FREE_DATA))) {
    dtFree(data);
    Log::Warning("Navigation mesh cache: Detour refused " + NavMeshCache::PathOf(key) + "; building the mesh again");
    NavMeshCache::Forget(key);
    return false;
  }
  m_mesh = std::move(mesh);
  m_polygons = entry.polygons;
  m_builtBounds = entry.built;
  m_fromCache = true;
  return true;
}

bool NavMeshData::Rebuild(const NavBuildSettings& requested, std::span<const NavBuildSource> sources,
                          const NavBounds& bounds) {
  const NavBuildSettings settings = requested.Clamped();
  m_settings = settings;
  m_mesh.reset();
  m_polygons = 0;
  m_builtBounds = {};
  m_fromCache = false;

  // 0. The same build kept by an earlier run.
  const std::uint64_t key = NavMeshCache::Enabled() ? NavMeshCache::Key(settings, sources, bounds) : 0;
  if (NavMeshCache::Enabled() && LoadCached(key)) {
    if (m_registered) {
      NavMeshSystem::MeshChanged();
    }
    return true;
  }

  // The build, step by step; each step returns nothing (or false) when Recast or Detour refuses.
  const bool built = [&] {
    // 1. The usable sources and the part of the box they cover.
    const std::vector<bool> usable = UsableSources(sources);
    glm::vec3 low, high;
    if (!CoveredBox(sources, usable, bounds, 2 * settings.cellSize + settings.agentRadius, low, high)) {
      return false;
    }
    // 2. The grid, in cells.
    const rcConfig config = GridConfig(settings, low, high);
    // 3. Rasterize the walkable candidates, then drop what agents cannot stand on.
    BuildContext context;
    Heightfield solid = RasterizeWalkable(context, config, sources, usable);
    if (!solid) {
      return false;
    }
    // 4. Regions of the walkable surface, kept agentRadius from its edges.
    const CompactHeightfield compact = BuildRegions(context, config, *solid);
    if (!compact) {
      return false;
    }
    solid.reset();
    // 5. Outlines, polygons and the detail that follows the surface's height.
    PolyMesh polygons;
    PolyMeshDetail detail;
    if (!BuildPolygons(context, config, *compact, polygons, detail)) {
      return false;
    }
    // 6. Detour's mesh: one tile over the covered box.
    TileData tile;
    if (!PackTile(settings, config, *polygons, *detail, tile)) {
      return false;
    }
    std::unique_ptr<dtNavMesh, FreeMesh> mesh(dtAllocNavMesh());
    if (!mesh) {
      dtFree(tile.data);
      return false;
    }
    if (dtStatusFailed(mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
      dtFree(tile.data);
      return false;
    }
    m_mesh = std::move(mesh);
    m_polygons = polygons->npolys;
    m_builtBounds = {(low + high) * 0.5f, high - low};
    NavMeshCache::Store(key, {tile.data, static_cast<size_t>(tile.size)}, m_polygons, m_builtBounds);
    return true;
  }();

  if (!built) {
    Log::Error("Navigation mesh: the " + std::to_string(sources.size()) + " marked source(s) inside the box " +
               Vec(bounds.Min()) + " .. " + Vec(bounds.Max()) + " give no walkable surface for agent type " +
               std::to_string(settings.agentTypeId) + " (radius " + Num(settings.agentRadius) + ", height " +
               Num(settings.agentHeight) + ", slope " + Num(settings.maxSlope) + ", step " + Num(settings.stepHeight) +
               "); agents stay where they are. Mark the floors with NavMeshSourceTag inside the box");
  }
  if (m_registered) {
    NavMeshSystem::MeshChanged();
  }
  return built;
}

} // namespace engine
