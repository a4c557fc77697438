// ResourceStore: everything the game loads by resource path — text assets, templates, scenes.
//
// Paths are relative to the resource root, '/'-separated and written without extension; each kind
// adds its own: text assets try ".txt" then ".json" ("tables/units"), templates ".json"
// ("ui/MainMenu", "Prefab/Particle/Sparkle"), scenes "scenes/<name>.json". A path that is
// absolute or holds "." / ".." segments is refused with a log line (data must not reach outside the
// root). Every miss and every bad file is logged once per request, naming the file; the call then
// returns nothing and the caller goes on. A file that is there and fails to read is not a miss: no other
// extension is tried in its place (ResourceFileSystem.h says how it is reported). No exception leaves the
// store.
//
// Templates are read once per path and cached for the store's lifetime (a failed load is not cached,
// so the next request reports it again). The cache hands out shared immutable Templates; instantiate
// them with Instantiate (Template.h). Includes go through the same cache, and an include cycle is
// reported with the chain of paths.
//
// Ownership: the store owns its file system and its cache; it uses (does not own) the component
// registry, which must outlive it. The run's thread only. The host makes one store for the --data folder
// (by default the build's copy of resources/, DefaultRoot()), makes it the active one with SetActive
// and calls InstallSceneLoader so Scene::LoadScene builds scenes from it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceFileSystem.h"
#include "engine/resources/Template.h"

namespace engine {

class Scene;

class ResourceStore {
public:
  explicit ResourceStore(std::unique_ptr<ResourceFileSystem> files,
                         ComponentRegistry& registry = ComponentRegistry::Current());
  // A store on a folder of the disk.
  explicit ResourceStore(const std::filesystem::path& root, ComponentRegistry& registry = ComponentRegistry::Current());
  ~ResourceStore();
  ResourceStore(const ResourceStore&) = delete;
  ResourceStore& operator=(const ResourceStore&) = delete;

  // The build's copy of the project's resources/ folder (the default for --data).
  [[nodiscard]] static std::filesystem::path DefaultRoot();
  // The store game code loads from. Made on DefaultRoot() at first use when the host set none.
  static ResourceStore& Active();
  static void SetActive(ResourceStore* store);

  // A text asset (".txt", else ".json"), or nothing.
  [[nodiscard]] std::optional<std::string> LoadText(std::string_view path);
  // A template (".json"), from the cache when it was read before, or null.
  [[nodiscard]] std::shared_ptr<const Template> LoadTemplate(std::string_view path);
  // Builds the roots of "scenes/<name>.json" into scene; false (logged, nothing built) when it cannot.
  bool LoadScene(Scene& scene, std::string_view name);
  // Makes Scene::LoadScene use LoadScene of this store. The store must stay alive while installed;
  // its destructor removes the loader if it is still the installed one.
  void InstallSceneLoader();

  [[nodiscard]] const ResourceFileSystem& Files() const { return *m_files; }
  [[nodiscard]] const ComponentRegistry& Registry() const { return m_registry; }

private:
  // Reads path + the first extension that exists; logs the miss (naming what was tried) when none does.
  // Stops at a file that exists and fails to read.
  std::optional<std::string> ReadFirst(std::string_view what, std::string_view path,
                                       std::initializer_list<std::string_view> extensions, std::string* file);
  bool Refuse(std::string_view what, std::string_view path);

  std::unique_ptr<ResourceFileSystem> m_files;
  ComponentRegistry& m_registry;
  std::unordered_map<std::string, std::shared_ptr<const Template>> m_templates;
  std::vector<std::string> m_loading; // templates being read, outermost first (include cycles)
};

} // namespace engine
