// Scene: owns every GameObject of the running game and drives the component life cycle.
//
// One scene is active at a time in a run (Scene::Active, kept by the run's EngineContext); GameObject::Create
// puts new objects there. The scene
// keeps components in creation order, and that is the order of Start and Update. The frame order
// itself is FrameLoop's (Frame.h); the scene provides the phases:
//   RunUpdates       Start for every component that has not started yet (enabled and active), then
//                    Update for every component that existed when the phase began. Components added
//                    during the phase get their Start and first Update next frame.
//   ProcessDestroys  the objects and components marked with Object::Destroy, then a pending scene load.
// Destroy is always deferred to ProcessDestroys, so objects never vanish during a walk; DestroyImmediate
// is refused during a walk (it logs and falls back to Destroy).
//
// Scene loading: LoadScene(name) is applied at the end of the frame: every root object that was not
// marked with DontDestroyOnLoad is destroyed, then the scene loader (installed by the resources module)
// builds the named scene. A scene is used by the thread of its run only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
  // Builds the objects of the scene called name; returns false (after logging why) when it cannot.
  using SceneLoader = std::function<bool(Scene& scene, std::string_view name)>;

  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene new objects go to. A default scene is made on first use when no host has set one.
  static Scene& Active();
  static void SetActive(Scene* scene);

  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // Destroys at once, outside walks only (tests, tools, teardown); during a walk it logs and defers.
  void DestroyImmediate(Object* object);
  void DontDestroyOnLoad(GameObject& object);

  // Root objects in creation order.
  [[nodiscard]] const std::vector<GameObject*>& Roots() const { return m_roots; }
  [[nodiscard]] int ObjectCount() const { return static_cast<int>(m_objects.size()); }
  // The first root object with that name, or null.
  [[nodiscard]] GameObject* FindRoot(std::string_view name) const;

  // The first component of type T in creation order; by default only on objects active in the hierarchy.
  template <typename T> [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* component : m_components) {
      if (component == nullptr || component->IsDestroyPending()) {
        continue;
      }
      if (!includeInactive && !component->gameObject().ActiveInHierarchy()) {
        continue;
      }
      if (auto* typed = dynamic_cast<T*>(component)) {
        return typed;
      }
    }
    return nullptr;
  }
  template <typename T> [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (Component* component : m_components) {
      if (component == nullptr || component->IsDestroyPending() ||
          (!includeInactive && !component->gameObject().ActiveInHierarchy())) {
        continue;
      }
      if (auto* typed = dynamic_cast<T*>(component)) {
        found.push_back(typed);
      }
    }
    return found;
  }

  // Scene loading
  static void SetSceneLoader(SceneLoader loader);
  void LoadScene(std::string name); // applied at the end of the frame
  // The same, with a progress the caller can watch: 0 until the load is applied, then 1.
  struct LoadOperation {
    float progress = 0; // 0..1
    bool succeeded = false;
    [[nodiscard]] bool IsDone() const { return progress >= 1.0f; }
  };
  std::shared_ptr<const LoadOperation> LoadSceneAsync(std::string name);
  bool LoadSceneNow(std::string_view name);
  [[nodiscard]] bool IsSceneLoadPending() const { return !m_pendingSceneLoad.empty(); }
  [[nodiscard]] const std::string& LoadedSceneName() const { return m_loadedSceneName; }

  // Frame phases (called by FrameLoop)
  void RunUpdates();
  void ProcessDestroys();

  // App events from the host, to every awoken component in creation order.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();

  // Destroys everything now (end of a run).
  void Clear();

  [[nodiscard]] bool IsWalking() const { return m_walkDepth > 0; }
  // Something of this scene is to be destroyed at the end of the frame.
  [[nodiscard]] bool HasPendingDestroys() const { return !m_destroyQueue.empty(); }
  // Marks a walk over the scene for as long as it lives: every walk of the scene's own phases, and the walks
  // done outside it (the routine and tween phases). Nested scopes count.
  class WalkScope {
  public:
    explicit WalkScope(Scene& scene) : m_scene(scene) { ++m_scene.m_walkDepth; }
    ~WalkScope() { --m_scene.m_walkDepth; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

  private:
    Scene& m_scene;
  };

private:
  friend class GameObject;
  friend class Component;

  void Register(Component& component);
  void QueueDestroy(Object& object);
  void RefreshActivation(GameObject& object);
  void ActivateComponent(Component& component);
  void DeactivateComponent(Component& component);
  void SendDisable(Component& component);
  // OnDestroy, routines stopped, slot in the update list cleared.
  void Retire(Component& component);
  void DestroyGameObjectNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void OnParentChanged(GameObject& object);
  void CompactComponents();
  void RunStarts();
  void ForgetStart(Component& component);
  void DropTypeFromUpdaters(const Component& learnt);
  template <typename Hook> void SendToAwoken(Hook hook);

  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<GameObject*> m_roots;
  std::vector<Component*> m_components;              // creation order; null where destroyed until compacted
  std::vector<Component*> m_updaters;                // the same, less those known to have no Update; may hold nulls
  std::vector<std::type_index> m_typesWithoutUpdate; // learnt when the base Update first ran for one
  std::vector<Component*> m_startQueue;              // enabled but not started yet; may hold nulls
  std::vector<Component*> m_startBatch;              // the queue being started this frame
  std::vector<Object*> m_destroyQueue;
  std::deque<std::vector<GameObject*>> m_activationLists; // RefreshActivation's lists, one per nesting depth
  size_t m_activationDepth = 0;
  std::string m_pendingSceneLoad;
  std::shared_ptr<LoadOperation> m_pendingLoadOperation;
  std::string m_loadedSceneName;
  int m_walkDepth = 0;
  bool m_componentsHaveHoles = false; // in m_components or m_updaters
};

} // namespace engine
