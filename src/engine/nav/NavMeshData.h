// NavMeshData: one navigation mesh, built from marked geometry inside a box and rebuilt in place.
//
//   NavMeshData mesh;                                   // empty: agents on it stay where they are
//   NavMeshInstance handle = NavMeshSystem::Add(mesh);  // once: the run's agents walk on it from now on
//   mesh.Rebuild(settings, sources, box);               // at start-up and on every map switch
// Rebuild works synchronously on the calling thread and replaces the mesh in place: when the data is
// registered, the run's agents move onto the new mesh before Rebuild returns (NavMeshSystem.h). With a
// cache folder set, a build an earlier run made from the same geometry is read instead (NavMeshCache.h).
//
// A build looks only at triangles inside the box (further cut to the part the sources cover, so a big box
// around a small scene costs no more than the scene: a 40 x 40 m scene of 5,000 triangles builds in about
// 22 ms in a release build, bench/nav). A surface is walkable when it is no steeper than
// maxSlope, has agentHeight of free space above it, and lies more than agentRadius from its edges and walls;
// steps up to stepHeight join surfaces. When the sources give nothing walkable, Rebuild logs one line that
// names the sources, the box and the settings, leaves the data empty and returns false: agents stay idle
// rather than walk nowhere. Bad geometry (an index outside its source, a vertex that is not a number) is
// left out with a log line naming the source. The owner keeps the data alive while it is registered; its
// destructor unregisters it. The run's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavMeshSource.h"

class dtNavMesh;

namespace engine {

class NavMeshData {
public:
  NavMeshData();
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Builds the mesh of settings.agentTypeId from sources inside bounds, replacing the one before. False when
  // nothing walkable came out (the data is then empty).
  bool Rebuild(const NavBuildSettings& settings, std::span<const NavBuildSource> sources, const NavBounds& bounds);

  [[nodiscard]] bool HasMesh() const { return m_mesh != nullptr; }
  [[nodiscard]] bool IsRegistered() const { return m_registered; }
  [[nodiscard]] int PolygonCount() const { return m_polygons; }
  // The last Rebuild read the mesh from the cache instead of building it (NavMeshCache.h).
  [[nodiscard]] bool FromCache() const { return m_fromCache; }
  // The settings of the last build (clamped), and the box it covered (empty before a mesh was built).
  [[nodiscard]] const NavBuildSettings& Settings() const { return m_settings; }
  [[nodiscard]] const NavBounds& BuiltBounds() const { return m_builtBounds; }
  // Detour's mesh, for the navigation system (null while empty). Owned by this object.
  [[nodiscard]] dtNavMesh* DetourMesh() const { return m_mesh.get(); }

private:
  friend class NavMeshSystem;
  struct FreeMesh {
    void operator()(dtNavMesh* mesh) const;
  };

  // The cached mesh of this build's key; false (the file forgotten when Detour refuses it) when there is none.
  bool LoadCached(std::uint64_t key);

  std::unique_ptr<dtNavMesh, FreeMesh> m_mesh;
  NavBuildSettings m_settings;
  NavBounds m_builtBounds;
  int m_polygons = 0;
  bool m_registered = false; // with the run's navigation system
  bool m_fromCache = false;
};

} // namespace engine
