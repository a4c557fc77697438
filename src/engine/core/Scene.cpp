#include "engine/core/Scene.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

namespace engine {

namespace {

// The run's scene loader (installed by the resources module).
struct RunSceneLoader {
  Scene::SceneLoader load;
};
Scene::SceneLoader& Loader() { return EngineContext::Current().Module<RunSceneLoader>().load; }

// A failing hook is logged and the frame goes on, so one faulty component cannot stop the game.
template <typename Call> void Invoke(Component& component, const char* hook, Call&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    Log::Error(std::string(hook) + " of " + std::string(component.TypeName()) + " on '" +
               component.gameObject().Name() + "' failed: " + error.what());
  } catch (...) {
    Log::Error(std::string(hook) + " of " + std::string(component.TypeName()) + " on '" +
               component.gameObject().Name() + "' failed");
  }
}

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().Children()) {
    CollectSubtree(child->gameObject(), out);
  }
}

} // namespace

Scene::Scene() {
  m_components.reserve(1024);
  m_updaters.reserve(1024);
  m_startQueue.reserve(256);
  m_startBatch.reserve(256);
  m_destroyQueue.reserve(64);
}

Scene::~Scene() {
  EngineContext::Current().ForgetScene(this);
  // Teardown without hooks: the game has already had its quit hooks.
  while (!m_objects.empty()) {
    m_objects.pop_back();
  }
}

Scene& Scene::Active() {
  EngineContext& run = EngineContext::Current();
  if (run.ActiveScene() == nullptr) {
    auto* own = new Scene(); // the run's own, for code that never set one
    run.AdoptOwnScene(own, [](Scene* scene) { delete scene; });
    run.SetActiveScene(own);
  }
  return *run.ActiveScene();
}

void Scene::SetActive(Scene* scene) { EngineContext::Current().SetActiveScene(scene); }

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *m_objects.back();
  m_roots.push_back(&object);
  if (parent != nullptr) {
    object.transform().SetParent(parent, false); // also refreshes activation
  } else {
    RefreshActivation(object);
  }
  return object;
}

GameObject* Scene::FindRoot(std::string_view name) const {
  for (GameObject* root : m_roots) {
    if (root->Name() == name) {
      return root;
    }
  }
  return nullptr;
}

void Scene::DontDestroyOnLoad(GameObject& object) { object.transform().Root().gameObject().m_survivesSceneLoad = true; }

void Scene::Register(Component& component) {
  component.m_sceneIndex = static_cast<int>(m_components.size());
  m_components.push_back(&component);
  if (std::find(m_typesWithoutUpdate.begin(), m_typesWithoutUpdate.end(), std::type_index(typeid(component))) ==
      m_typesWithoutUpdate.end()) {
    component.m_updaterIndex = static_cast<int>(m_updaters.size());
    m_updaters.push_back(&component);
  }
}

void Scene::QueueDestroy(Object& object) { m_destroyQueue.push_back(&object); }

void Scene::DestroyImmediate(Object* object) {
  if (object == nullptr) {
    return;
  }
  if (IsWalking()) {
    Log::Warning("DestroyImmediate of '" + object->Name() +
                 "' during a scene walk is not allowed; use Object::Destroy (deferred to the end of the frame)");
    Object::Destroy(object);
    return;
  }
  {
    WalkScope walk(*this);
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
      DestroyGameObjectNow(*gameObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
      DestroyComponentNow(*component);
    }
  }
  CompactComponents();
}

void Scene::OnParentChanged(GameObject& object) {
  const bool isRoot = object.transform().Parent() == nullptr;
  auto it = std::find(m_roots.begin(), m_roots.end(), &object);
  if (isRoot && it == m_roots.end()) {
    m_roots.push_back(&object);
  } else if (!isRoot && it != m_roots.end()) {
    m_roots.erase(it);
  }
  RefreshActivation(object);
}

void Scene::RefreshActivation(GameObject& object) {
  // First settle every flag of the subtree, then run the hooks, so a hook sees a consistent hierarchy.
  // A hook may change activation again: each nesting depth has its own list, kept for the next time, so a
  // steady frame that takes objects from a pool and gives them back allocates nothing here.
  if (m_activationDepth == m_activationLists.size()) {
    m_activationLists.emplace_back();
  }
  std::vector<GameObject*>& changed = m_activationLists[m_activationDepth];
  changed.clear();
  struct Depth {
    size_t& depth;
    explicit Depth(size_t& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  } depth(m_activationDepth);
  auto walk = [&](auto& self, GameObject& node, bool parentActive) -> void {
    const bool active = parentActive && node.m_activeSelf;
    if (active == node.m_activeInHierarchy) {
      return;
    }
    node.m_activeInHierarchy = active;
    changed.push_back(&node);
    for (Transform* child : node.transform().Children()) {
      self(self, child->gameObject(), active);
    }
  };
  Transform* parent = object.transform().Parent();
  walk(walk, object, parent == nullptr || parent->gameObject().m_activeInHierarchy);

  WalkScope hooks(*this);
  for (GameObject* node : changed) {
    const bool active = node->m_activeInHierarchy;
    for (size_t i = 0; i < node->m_components.size(); ++i) {
      Component& component = *node->m_components[i];
      if (active) {
        ActivateComponent(component);
      } else {
        DeactivateComponent(component);
      }
    }
  }
}

void Scene::ActivateComponent(Component& component) {
  if (!component.m_gameObject->m_activeInHierarchy) {
    return;
  }
  if (!component.m_awoken) {
    component.m_awoken = true;
    Invoke(component, "Awake", [&] { component.Awake(); });
  }
  if (component.m_enabled && !component.m_enabledHookActive && component.m_gameObject->m_activeInHierarchy) {
    component.m_enabledHookActive = true;
    if (!component.m_started) {
      m_startQueue.push_back(&component);
    }
    Invoke(component, "OnEnable", [&] { component.OnEnable(); });
  }
}

void Scene::SendDisable(Component& component) {
  if (component.m_enabledHookActive) {
    component.m_enabledHookActive = false;
    Invoke(component, "OnDisable", [&] { component.OnDisable(); });
  }
}

void Scene::Retire(Component& component) {
  if (component.m_awoken) {
    Invoke(component, "OnDestroy", [&] { component.OnDestroy(); });
  }
  if (component.m_routines) {
    component.m_routines->StopAll();
  }
  ForgetStart(component);
  m_components[static_cast<size_t>(component.m_sceneIndex)] = nullptr;
  if (component.m_updaterIndex >= 0) {
    m_updaters[static_cast<size_t>(component.m_updaterIndex)] = nullptr;
  }
  m_componentsHaveHoles = true;
}

void Scene::DeactivateComponent(Component& component) {
  SendDisable(component);
  // Routines end with their object's activity, not with the component's enabled flag.
  if (component.m_routines && !component.m_gameObject->m_activeInHierarchy) {
    component.m_routines->StopAll();
  }
}

void Scene::RunUpdates() {
  WalkScope walk(*this);
  RunStarts();
  // Hot loop: only the component's own flags are read (enabled-hook-active means enabled, awoken and
  // active in the hierarchy). The try block sits outside the loop so a call costs no more than a plain
  // virtual call; after a failure the walk goes on with the next component.
  const size_t count = m_updaters.size();
  size_t i = 0;
  while (i < count) {
    try {
      for (; i < count; ++i) {
        Component* component = m_updaters[i];
        if (component != nullptr && component->m_started && component->m_enabledHookActive) {
          component->Update();
          if (!component->m_hasUpdate) { // the base ran (and nothing else): its type is not called again
            DropTypeFromUpdaters(*component);
          }
        }
      }
    } catch (...) {
      Component& failed = *m_updaters[i];
      Invoke(failed, "Update", [] { throw; }); // rethrows the exception being handled, to log it
      ++i;
    }
  }
}

// Most components of a scene are parts, models and colliders, and many of them sit on inactive objects (a
// worker's looks for the levels it is not at), where they never get an Update to learn from: so what one
// component of a type teaches holds for every component of that type, now and later.
void Scene::DropTypeFromUpdaters(const Component& learnt) {
  const std::type_index type(typeid(learnt));
  m_typesWithoutUpdate.push_back(type);
  for (Component*& component : m_updaters) {
    if (component != nullptr && std::type_index(typeid(*component)) == type) {
      component->m_updaterIndex = -1;
      component = nullptr;
    }
  }
  m_componentsHaveHoles = true;
}

void Scene::RunStarts() {
  if (m_startQueue.empty()) {
    return;
  }
  // Components enabled during these Starts wait for the next frame.
  std::swap(m_startQueue, m_startBatch);
  std::sort(m_startBatch.begin(), m_startBatch.end(),
            [](const Component* a, const Component* b) { return a->m_sceneIndex < b->m_sceneIndex; });
  for (size_t i = 0; i < m_startBatch.size(); ++i) {
    Component* component = m_startBatch[i];
    if (component == nullptr || component->m_started || !component->m_enabledHookActive) {
      continue;
    }
    component->m_started = true;
    Invoke(*component, "Start", [&] { component->Start(); });
  }
  m_startBatch.clear();
}

void Scene::ProcessDestroys() {
  {
    WalkScope walk(*this);
    // Hooks may destroy more; keep going until the queue stays empty. Entries are checked through their
    // anchors because destroying a parent takes its children with it.
    std::vector<std::shared_ptr<detail::ObjectAnchor>> batch;
    while (!m_destroyQueue.empty()) {
      batch.clear();
      for (Object* object : m_destroyQueue) {
        batch.push_back(object->Anchor());
      }
      m_destroyQueue.clear();
      for (const auto& anchor : batch) {
        Object* object = anchor->target;
        if (object == nullptr) {
          continue;
        }
        if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
          DestroyGameObjectNow(*gameObject);
        } else if (auto* component = dynamic_cast<Component*>(object)) {
          DestroyComponentNow(*component);
        }
      }
    }
  }

  if (!m_pendingSceneLoad.empty()) {
    const std::string name = std::move(m_pendingSceneLoad);
    m_pendingSceneLoad.clear();
    const bool loaded = LoadSceneNow(name);
    if (auto operation = std::move(m_pendingLoadOperation)) {
      operation->succeeded = loaded;
      operation->progress = 1.0f;
    }
  }
  CompactComponents();
}

void Scene::DestroyGameObjectNow(GameObject& object) {
  EngineContext::Current().NotifyHierarchy(object, HierarchyChange::Destroy);
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  for (GameObject* node : subtree) {
    node->MarkDestroyPending();
    for (size_t i = 0; i < node->m_components.size(); ++i) {
      SendDisable(*node->m_components[i]);
    }
  }
  for (GameObject* node : subtree) {
    for (size_t i = 0; i < node->m_components.size(); ++i) {
      Retire(*node->m_components[i]);
    }
  }
  object.transform().DetachFromParent();
  m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), &object), m_roots.end());
  std::erase_if(m_objects, [&](const std::unique_ptr<GameObject>& candidate) {
    return std::find(subtree.begin(), subtree.end(), candidate.get()) != subtree.end();
  });
}

void Scene::DestroyComponentNow(Component& component) {
  if (component.m_kind != 0) {
    EngineContext::Current().NotifyHierarchy(*component.m_gameObject, HierarchyChange::Destroy);
  }
  SendDisable(component);
  Retire(component);
  component.m_gameObject->RemoveComponent(component);
}

void Scene::ForgetStart(Component& component) {
  if (component.m_started) {
    return;
  }
  std::replace(m_startQueue.begin(), m_startQueue.end(), &component, static_cast<Component*>(nullptr));
  std::replace(m_startBatch.begin(), m_startBatch.end(), &component, static_cast<Component*>(nullptr));
}

void Scene::CompactComponents() {
  if (!m_componentsHaveHoles || IsWalking()) {
    return;
  }
  std::erase(m_components, nullptr);
  for (size_t i = 0; i < m_components.size(); ++i) {
    m_components[i]->m_sceneIndex = static_cast<int>(i);
  }
  std::erase(m_updaters, nullptr);
  for (size_t i = 0; i < m_updaters.size(); ++i) {
    m_updaters[i]->m_updaterIndex = static_cast<int>(i);
  }
  m_componentsHaveHoles = false;
}

void Scene::SetSceneLoader(SceneLoader loader) { Loader() = std::move(loader); }

void Scene::LoadScene(std::string name) {
  m_pendingSceneLoad = std::move(name);
  if (m_pendingLoadOperation) {
    m_pendingLoadOperation->progress = 1.0f; // superseded by this load
    m_pendingLoadOperation.reset();
  }
}

std::shared_ptr<const Scene::LoadOperation> Scene::LoadSceneAsync(std::string name) {
  LoadScene(std::move(name));
  m_pendingLoadOperation = std::make_shared<LoadOperation>();
  return m_pendingLoadOperation;
}

bool Scene::LoadSceneNow(std::string_view name) {
  std::vector<GameObject*> doomed;
  for (GameObject* root : m_roots) {
    if (!root->m_survivesSceneLoad) {
      doomed.push_back(root);
    }
  }
  {
    WalkScope walk(*this);
    for (GameObject* root : doomed) {
      DestroyGameObjectNow(*root);
    }
  }
  CompactComponents();
  if (!Loader()) {
    Log::Error("Cannot load the scene '" + std::string(name) + "': no scene loader is installed");
    return false;
  }
  if (!Loader()(*this, name)) {
    return false;
  }
  m_loadedSceneName = std::string(name);
  return true;
}

template <typename Hook> void Scene::SendToAwoken(Hook hook) {
  WalkScope walk(*this);
  const size_t count = m_components.size();
  for (size_t i = 0; i < count; ++i) {
    Component* component = m_components[i];
    if (component != nullptr && component->m_awoken && component->IsActiveAndEnabled()) {
      hook(*component);
    }
  }
}

void Scene::SendApplicationPause(bool paused) {
  SendToAwoken([&](Component& c) { Invoke(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}

void Scene::SendApplicationFocus(bool focused) {
  SendToAwoken([&](Component& c) { Invoke(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); }); });
}

void Scene::SendApplicationQuit() {
  SendToAwoken([&](Component& c) { Invoke(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

void Scene::Clear() {
  m_pendingSceneLoad.clear();
  {
    WalkScope walk(*this);
    while (!m_roots.empty()) {
      DestroyGameObjectNow(*m_roots.back());
    }
  }
  m_destroyQueue.clear();
  CompactComponents();
}

} // namespace engine
