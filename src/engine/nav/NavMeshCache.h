// NavMeshCache: built navigation meshes kept in a folder between runs, so a start that builds the same mesh
// again (the same map, settings and box) reads it instead of building it.
//
//   NavMeshCache::SetFolder(DefaultPaths::CacheDir(organization, application, "navmesh"));  // once, at start
// NavMeshData::Rebuild then looks for the file of its key first. The key hashes everything the build reads:
// the clamped settings, the box, every source's vertices and indices, and Detour's data format; any change of
// the geometry gives another key, so a stale file is never read (it stays for the map it was built from).
// Each file holds one Detour tile with a checksum of its bytes: a file that is short, damaged or of another
// key is not used (one log line names it) and the mesh is built and stored again. Writing goes through a
// temporary file and a rename, so a crash mid-write leaves no half file. No folder set: nothing is cached.
// The run's thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

class NavMeshCache {
public:
  struct Entry {
    std::vector<unsigned char> tile; // Detour's tile data
    int polygons = 0;
    NavBounds built; // the box the mesh covers
  };

  // Where meshes are kept; empty turns the cache off (the default).
  static void SetFolder(std::string folder);
  [[nodiscard]] static bool Enabled();

  [[nodiscard]] static std::uint64_t Key(const NavBuildSettings& settings, std::span<const NavBuildSource> sources,
                                         const NavBounds& bounds);
  [[nodiscard]] static std::string PathOf(std::uint64_t key);
  // False when there is no usable file for the key (a damaged one is logged and removed).
  static bool Load(std::uint64_t key, Entry& entry);
  // Keeps a built mesh; a failure is logged and costs only a build at the next start.
  static void Store(std::uint64_t key, std::span<const unsigned char> tile, int polygons, const NavBounds& built);
  // Removes the key's file (Detour refused what it held).
  static void Forget(std::uint64_t key);
};

} // namespace engine
