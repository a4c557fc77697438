/*
 * Turns the inputs of a mesh build into a 64-bit key, names a file after it, and reads or writes
 * one header plus tile bytes there. Load checks size, header and checksum in that order, and a
 * file that fails is deleted, so the caller's rebuild can store a fresh one. The static functions
 * share just the folder string, which has to be set before Load or Store do anything. Store builds
 * its file under a temporary name and renames it once it is fully written.
 */
#include "engine/nav/NavMeshCache.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <recastnavigation/DetourNavMesh.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::array<char, 8> kMagic{'M', 'S', 'N', 'A', 'V', 'C', '1', '\0'};
constexpr std::uintmax_t kMaxFileBytes = 64u << 20; // far above any map's mesh; a bigger file is not ours

// Written and read as raw memory, so the field order and sizes are the file format: 56 bytes, then
// the tile. Changing a field calls for a new kMagic, which also changes the keys.
struct Header {
  std::array<char, 8> magic = kMagic;
  std::uint64_t key = 0;
  std::uint64_t checksum = 0; // of the tile's bytes
  std::int32_t polygons = 0;
  std::int32_t tileBytes = 0;
  float center[3] = {};
  float size[3] = {};
};

// A function-local static is constructed on first use, so it is ready even for a call made during
// static initialization.
std::string& Folder() {
  static std::string folder;
  return folder;
}

// FNV-1a, 64 bits: quick, and plenty to tell builds apart.
class Hash {
public:
  void Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      m_value = (m_value ^ bytes[i]) * 0x100000001b3ull;
    }
  }
  // Hashes the object's raw bytes, so pass types without padding. State carries over between
  // calls, which makes the order of calls part of the result.
  template <class T> void Value(const T& value) { Bytes(&value, sizeof value); }
  [[nodiscard]] std::uint64_t Result() const { return m_value; }

private:
  std::uint64_t m_value = 0xcbf29ce484222325ull;
};

std::uint64_t Checksum(std::span<const unsigned char> bytes) {
  Hash hash;
  hash.Bytes(bytes.data(), bytes.size());
  return hash.Result();
}

// Deleting the file keeps the same warning from coming back at the next start.
void Unusable(std::uint64_t key, const std::string& why) {
  Log::Warning("Navigation mesh cache: " + NavMeshCache::PathOf(key) + " " + why + "; building the mesh again");
  NavMeshCache::Forget(key);
}

} // namespace

void NavMeshCache::SetFolder(std::string folder) { Folder() = std::move(folder); }
bool NavMeshCache::Enabled() { return !Folder().empty(); }

std::uint64_t NavMeshCache::Key(const NavBuildSettings& settings, std::span<const NavBuildSource> sources,
                                const NavBounds& bounds) {
  Hash hash;
  hash.Value(kMagic);
  hash.Value(DT_NAVMESH_VERSION);
  hash.Value(sizeof(void*)); // Detour's tiles hold structures laid out by this build
  hash.Value(settings.agentTypeId);
  for (float value : {settings.agentRadius, settings.agentHeight, settings.maxSlope, settings.stepHeight,
                      settings.cellSize, settings.cellHeight, bounds.center.x, bounds.center.y, bounds.center.z,
                      bounds.size.x, bounds.size.y, bounds.size.z}) {
    hash.Value(value);
  }
  // Counts go in ahead of the data they describe. Without them, moving three indices from the end
  // of one source to the start of the next could feed the hash the same bytes.
  hash.Value(sources.size());
  for (const NavBuildSource& source : sources) {
    hash.Value(source.vertices.size());
    hash.Bytes(source.vertices.data(), source.vertices.size() * sizeof(source.vertices[0]));
    hash.Value(source.indices.size());
    hash.Bytes(source.indices.data(), source.indices.size() * sizeof(source.indices[0]));
  }
  return hash.Result();
}

std::string NavMeshCache::PathOf(std::uint64_t key) {
  char name[40];
  // Zero-padded to 16 digits: key 0x2a gives navmesh-000000000000002a.bin, 28 characters, which
  // fits the buffer.
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return (std::filesystem::path(Folder()) / name).string();
}

bool NavMeshCache::Load(std::uint64_t key, Entry& entry) {
  if (!Enabled()) {
    return false;
  }
  const std::string path = PathOf(key);
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(path, error);
  if (error) {
    return false; // not built here yet
  }
  Header header;
  if (bytes < sizeof header || bytes > kMaxFileBytes || !std::filesystem::is_regular_file(path, error)) {
    Unusable(key, "is not a mesh file of ours (" + std::to_string(bytes) + " bytes)");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(&header), sizeof header);
  // tileBytes must be positive before the cast, as a negative value would turn into a huge
  // unsigned one. It must also equal the rest of the file: 1056 bytes on disk means a tile of
  // 1000. This bounds the resize below by kMaxFileBytes.
  if (!in || header.magic != kMagic || header.key != key || header.polygons <= 0 || header.tileBytes <= 0 ||
      static_cast<std::uintmax_t>(header.tileBytes) != bytes - sizeof header) {
    Unusable(key, "has a header that does not fit");
    return false;
  }
  entry.tile.resize(static_cast<size_t>(header.tileBytes));
  in.read(reinterpret_cast<char*>(entry.tile.data()), header.tileBytes);
  // The entry's tile is already overwritten here, so callers may use the entry only when Load
  // returns true.
  if (!in || Checksum(entry.tile) != header.checksum) {
    Unusable(key, "is damaged (its checksum does not match)");
    return false;
  }
  entry.polygons = header.polygons;
  entry.built.center = {header.center[0], header.center[1], header.center[2]};
  entry.built.size = {header.size[0], header.size[1], header.size[2]};
  return true;
}

void NavMeshCache::Store(std::uint64_t key, std::span<const unsigned char> tile, int polygons, const NavBounds& built) {
  if (!Enabled() || tile.empty()) {
    return;
  }
  const std::string path = PathOf(key);
  const std::string temporary = path + ".tmp";
  Header header;
  header.key = key;
  header.checksum = Checksum(tile);
  header.polygons = polygons;
  header.tileBytes = static_cast<std::int32_t>(tile.size());
  std::memcpy(header.center, &built.center[0], sizeof header.center);
  std::memcpy(header.size, &built.size[0], sizeof header.size);
  std::error_code error;
  // A failure here is not checked, because opening the temporary file then fails and is reported
  // below.
  std::filesystem::create_directories(Folder(), error);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(tile.data()), static_cast<std::streamsize>(tile.size()));
    // Closing flushes the buffered bytes, so a full disk shows up in the check that follows.
    out.close();
    if (!out) {
      Log::Warning("Navigation mesh cache: cannot write " + temporary + "; the mesh is built again at the next start");
      std::filesystem::remove(temporary, error);
      return;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    Log::Warning("Navigation mesh cache: cannot rename " + temporary + " to " + path + " (" + error.message() +
                 "); the mesh is built again at the next start");
    // Reuses error, so the message above has to be built first.
    std::filesystem::remove(temporary, error);
  }
}

void NavMeshCache::Forget(std::uint64_t key) {
  std::error_code error;
  std::filesystem::remove(PathOf(key), error);
}

} // namespace engine
