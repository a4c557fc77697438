/*
 * Turns resource paths without extension into text, shared templates and built scenes. A path that
 * is not already cached passes Refuse, then ReadFirst tries its extensions on m_files, and the
 * text goes to the template reader, whose include callback comes back into LoadTemplate.
 * m_templates holds finished templates and m_loading the chain of those still being read, so
 * repeated includes share one object and circular ones stop. The active store, the fallback and
 * the owner of the scene loader are kept per run in RunStores.
 */
#include "engine/resources/ResourceStore.h"

#include <algorithm>
#include <exception>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/TemplateReader.h"

#ifndef MILLSTONE_DEFAULT_DATA_DIR
#define MILLSTONE_DEFAULT_DATA_DIR "resources"
#endif

namespace engine {

namespace {

// The run's active store (not owned), and the store of the default folder for a run that set none.
struct RunStores {
  // Null until SetActive names a store or Active settles on the fallback.
  ResourceStore* active = nullptr;
  ResourceStore* sceneLoader = nullptr; // the store whose loader the scene uses
  std::unique_ptr<ResourceStore> fallback;
};
RunStores& Stores() { return EngineContext::Current().Module<RunStores>(); }

std::string BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Pops the template being read even when reading ends early.
class LoadingGuard {
public:
  // Guards nest with the recursive includes, so the last entry is always the guard's own when it
  // is popped.
  LoadingGuard(std::vector<std::string>& loading, std::string path) : m_loading(loading) {
    m_loading.push_back(std::move(path));
  }
  ~LoadingGuard() { m_loading.pop_back(); }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;

private:
  std::vector<std::string>& m_loading;
};

} // namespace

ResourceStore::ResourceStore(std::unique_ptr<ResourceFileSystem> files, ComponentRegistry& registry)
    : m_files(std::move(files)), m_registry(registry) {}

ResourceStore::ResourceStore(const std::filesystem::path& root, ComponentRegistry& registry)
    : ResourceStore(std::make_unique<FolderFileSystem>(root), registry) {}

// Takes this store out of the run's records: the scene loader captures this, and Active returns
// the stored pointer, so either would otherwise reach a destroyed object. A loader installed later
// by another store is left alone.
ResourceStore::~ResourceStore() {
  RunStores* stores = EngineContext::Current().FindModule<RunStores>();
  if (stores != nullptr && stores->active == this) {
    stores->active = nullptr;
  }
  if (stores != nullptr && stores->sceneLoader == this) {
    Scene::SetSceneLoader(nullptr);
    stores->sceneLoader = nullptr;
  }
}

std::filesystem::path ResourceStore::DefaultRoot() { return MILLSTONE_DEFAULT_DATA_DIR; }

// The fallback is built at the first call that finds no active store. It is kept after that, so
// SetActive(nullptr) leads back to the same fallback and its cached templates.
ResourceStore& ResourceStore::Active() {
  RunStores& stores = Stores();
  if (stores.active == nullptr) {
    if (!stores.fallback) {
      stores.fallback = std::make_unique<ResourceStore>(DefaultRoot());
    }
    stores.active = stores.fallback.get();
  }
  return *stores.active;
}

void ResourceStore::SetActive(ResourceStore* store) { Stores().active = store; }

// True means refused and already logged, so callers just return their empty result.
bool ResourceStore::Refuse(std::string_view what, std::string_view path) {
  if (auto why = CheckResourcePath(path)) {
    Log::Error("Refused to load the " + std::string(what) + " '" + std::string(path) + "': " + *why);
    return true;
  }
  return false;
}

// The order of the extensions is the order of preference: with .txt and .json, "ui/intro" tries
// "ui/intro.txt" and reads "ui/intro.json" only when the first is missing. The name that was read
// goes to *file, for error messages. When all are missing it logs one warning listing the names
// tried, and notes no load failure.
std::optional<std::string> ResourceStore::ReadFirst(std::string_view what, std::string_view path,
                                                    std::initializer_list<std::string_view> extensions,
                                                    std::string* file) {
  std::string tried;
  for (std::string_view extension : extensions) {
    std::string candidate = std::string(path) + std::string(extension);
    FileRead read = m_files->ReadReporting(candidate);
    if (read.outcome == FileRead::Outcome::Failed) {
      return std::nullopt; // the file is there: another extension would load something else in its place
    }
    if (read.outcome == FileRead::Outcome::Read) {
      if (file != nullptr) {
        *file = std::move(candidate);
      }
      return std::move(read.contents);
    }
    tried += (tried.empty() ? "" : " or ") + candidate;
  }
  Log::Warning("No " + std::string(what) + " '" + std::string(path) + "': found no " + tried + " in " +
               m_files->Describe());
  return std::nullopt;
}

std::optional<std::string> ResourceStore::LoadText(std::string_view path) {
  if (Refuse("text asset", path)) {
    return std::nullopt;
  }
  return ReadFirst("text asset", path, {".txt", ".json"}, nullptr);
}

// Only successes are cached, so a template that failed is read again at the next request.
std::shared_ptr<const Template> ResourceStore::LoadTemplate(std::string_view path) {
  const std::string key(path);
  if (auto it = m_templates.find(key); it != m_templates.end()) {
    return it->second;
  }
  if (Refuse("template", path)) {
    return nullptr;
  }
  // This must come before the read, or a circular include would recurse without end; the cache
  // cannot stop it, since a template enters it only when complete. If a includes b and b includes
  // a, m_loading is {a, b} and the log says "b.json: include cycle: a -> b -> a".
  if (auto cycle = std::find(m_loading.begin(), m_loading.end(), key); cycle != m_loading.end()) {
    std::string chain;
    for (auto it = cycle; it != m_loading.end(); ++it) {
      chain += *it + " -> ";
    }
    Log::Error(m_loading.back() + ".json: include cycle: " + chain + key);
    return nullptr;
  }
  std::string file;
  std::optional<std::string> text = ReadFirst("template", path, {".json"}, &file);
  if (!text) {
    return nullptr;
  }
  // In place before the text is parsed, because parsing is what calls LoadTemplate for the
  // includes.
  LoadingGuard guard(m_loading, key);
  try {
    const TemplateReadContext context{m_registry, [this](const std::string& include) { return LoadTemplate(include); },
                                      file};
    std::optional<TemplateNode> root = ReadTemplateText(*text, context, BaseName(path));
    if (!root) {
      return nullptr;
    }
    auto loaded = std::make_shared<const Template>(key, file, std::move(*root));
    // The cache and the caller share ownership, so a template in use stays alive even if the store
    // goes first.
    m_templates.emplace(key, loaded);
    return loaded;
  } catch (const std::exception& error) {
    Log::Error(file + ": could not be read: " + error.what());
  } catch (...) {
    Log::Error(file + ": could not be read");
  }
  return nullptr;
}

bool ResourceStore::LoadScene(Scene& scene, std::string_view name) {
  const std::string path = "scenes/" + std::string(name);
  // The check covers the prefixed path, so an empty name is refused too: "scenes/" ends in an
  // empty segment.
  if (Refuse("scene", path)) {
    return false;
  }
  std::string file;
  std::optional<std::string> text = ReadFirst("scene", path, {".json"}, &file);
  if (!text) {
    return false;
  }
  try {
    const TemplateReadContext context{m_registry, [this](const std::string& include) { return LoadTemplate(include); },
                                      file};
    // All roots are read before the first BuildObject, so a scene file with errors adds nothing to
    // the scene.
    std::optional<std::vector<TemplateNode>> roots = ReadSceneText(*text, context);
    if (!roots) {
      Log::Error("The scene '" + std::string(name) + "' was not built: " + file + " has errors (see above)");
      return false;
    }
    for (const TemplateNode& root : *roots) {
      BuildObject(root, scene, nullptr, file);
    }
    return true;
  } catch (const std::exception& error) {
    Log::Error(file + ": could not be read: " + error.what());
  } catch (...) {
    Log::Error(file + ": could not be read");
  }
  return false;
}

void ResourceStore::InstallSceneLoader() {
  Scene::SetSceneLoader([this](Scene& scene, std::string_view name) { return LoadScene(scene, name); });
  // Remembers whose this the loader holds, so that the destructor can remove it.
  Stores().sceneLoader = this;
}

} // namespace engine
