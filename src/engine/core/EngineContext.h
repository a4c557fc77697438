// EngineContext: everything one run of the engine owns, and the run of the calling thread.
//
// A run's state — the active scene, time, the random source, the date clock, pointer input, routine hosts and
// one state object per engine module (tweens, animators, canvases, the render registry, the resource store, the
// preference store, services) — lives in its engine context, never in process-wide statics. Engine code reaches
// it through EngineContext::Current(), the context of the calling thread, so the static-looking API
// (Time::DeltaTime(), Scene::Active(), TweenManager::Default()) stays as it reads and resolves per run.
//
// Ownership and order:
//   - Creating a context makes it the current one of this thread; destroying it restores the one that was
//     current before (contexts nest: a test's context, then a Runtime's inside it).
//   - Module state is created on first use (Module<T>()) and destroyed in reverse order of creation, after the
//     context's own scene. The runtime creates the modules it owns in one written order at start-up (Runtime.cpp).
//   - Every thread that uses the engine makes its run first: hosts, tests (the test main), tools and
//     benchmarks each create a context. Asking for Current() on a thread that made none is a fault: debug
//     and test builds fail there with a message saying so (MILLSTONE_ASSERT); a release build gives the
//     thread a default context instead, owned by the thread and destroyed when it ends.
//   - Contexts on one thread are destroyed in the reverse order of their making (asserted).
// Two runs may live in one process, one per thread; they share only the log. A context is used only by the
// thread that created it.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/RunSlots.h"

namespace engine {

class GameObject;
class Scene;

// What changed in the hierarchy, for the one listener a run may have (EngineContext::SetHierarchyListener).
enum class HierarchyChange : std::uint8_t {
  Activation, // the object's own active flag changed (its subtree's hooks have run)
  Parent,     // the object is about to leave its parent, or has just got a new one (told both times)
  Siblings,   // the object moved among its siblings
  Components, // a component of a kind (Component::Kind) was attached, enabled or disabled here
  Destroy,    // the object, or a component of a kind on it, is about to be destroyed
};

// RunMemo<Owner, T>: what the calling thread last got for "the run's T" from Owner (EngineContext::Module,
// GameContext::Instance), valid while the run's generation is the one it was taken in. A generation is never
// reused, so a memo can only match the run that filled it; a run renews its generation before it destroys
// what memos may point at (GameContext::Clear, which goes on living, after too). It makes the hot
// look-ups (a module, a manager) a compare and a load.
template <class Owner, class T> struct RunMemo {
  T* object = nullptr;
  std::uint64_t generation = 0; // no run's: an empty memo never matches

  static inline constinit thread_local RunMemo current;
};

// The values of a run's frame clock (Time reads and advances them). A plain member of the context, not a
// module: every timer of the game reads it every frame.
struct FrameClock {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  double gameTime = 0;
  double realTime = 0;
  float timeScale = 1;
  std::int64_t frameCount = 0;
};

class EngineContext {
public:
  EngineContext();
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  // The context of the calling thread (one that made none fails in debug builds, see above). Inline:
  // the frame's hot paths (the clock, the managers) go through it many times a frame.
  static EngineContext& Current() {
    if (s_current == nullptr) [[unlikely]] {
      return MakeDefault();
    }
    return *s_current;
  }

  // The run's one state object of type T (default-constructed on first use).
  template <class T> T& Module() {
    const RunMemo<EngineContext, T>& memo = RunMemo<EngineContext, T>::current;
    if (memo.generation == m_generation) [[likely]] {
      return *memo.object;
    }
    return RememberModule<T>();
  }
  // The run's state object of type T, or null when it was never created (or is being destroyed).
  template <class T> [[nodiscard]] T* FindModule() const { return m_modules.Find<T>(SlotOf<T>()); }
  // The run's object in a slot of its own (RunLocal), created with make() on first use.
  template <class T, class Make> T& Slot(RunSlots::SlotId slot, Make&& make) {
    return m_modules.Get<T>(slot, static_cast<Make&&>(make));
  }

  [[nodiscard]] FrameClock& Clock() { return m_clock; }

  // A number no other context of the process has had, renewed whenever objects of the run that code may
  // remember go away (NewGeneration). A memo of "the run's X" is valid while this number is unchanged.
  [[nodiscard]] std::uint64_t Generation() const { return m_generation; }
  void NewGeneration();

  // The one listener to changes of the hierarchy that can move what is laid out on it (the UI toolkit's
  // canvases keep their layout until one of these touches them). Called at once, on the run's thread; it
  // must not change the hierarchy. Null: nobody listens.
  using HierarchyListener = void (*)(GameObject& object, HierarchyChange change);
  void SetHierarchyListener(HierarchyListener listener) { m_hierarchyListener = listener; }
  [[nodiscard]] HierarchyListener GetHierarchyListener() const { return m_hierarchyListener; }
  void NotifyHierarchy(GameObject& object, HierarchyChange change) const {
    if (m_hierarchyListener != nullptr) {
      m_hierarchyListener(object, change);
    }
  }

  // The scene new objects go to (Scene::Active), or null when none was set yet.
  [[nodiscard]] Scene* ActiveScene() const { return m_activeScene; }
  void SetActiveScene(Scene* scene) { m_activeScene = scene; }
  // Called by a scene as it is destroyed, so the context never points at it.
  void ForgetScene(const Scene* scene);
  // Takes the scene Scene::Active made for a run that set none; it goes first when the run ends, before every
  // module. (Through a destroy function, so the context itself needs no more of the scene than its name.)
  void AdoptOwnScene(Scene* scene, void (*destroy)(Scene*));

private:
  [[gnu::cold]] static EngineContext& MakeDefault();
  // Out of line, so the hot path of Module stays a compare and a load.
  template <class T> [[gnu::noinline]] T& RememberModule() {
    T& module = m_modules.Get<T>(SlotOf<T>());
    RunMemo<EngineContext, T>::current = {&module, m_generation};
    return module;
  }

  static inline constinit thread_local EngineContext* s_current = nullptr; // the calling thread's

  EngineContext* m_previous; // the thread's current context before this one; restored at destruction
  std::uint64_t m_generation;
  FrameClock m_clock;
  Scene* m_activeScene = nullptr;
  Scene* m_ownScene = nullptr; // owned; made only when nothing set an active scene
  void (*m_destroyOwnScene)(Scene*) = nullptr;
  HierarchyListener m_hierarchyListener = nullptr;
  RunSlots m_modules;
};

// RunLocal<T>: a value with static storage duration in the code, but one per run. Declare it where a static
// would be (`static inline RunLocal<int> s_calls;`, `RunLocal<Table> cache{initial}`) and read it with * or ->.
// Each run's value starts as a copy of the initial one. Each RunLocal object is its own slot, so two of the
// same type are two values.
template <class T> class RunLocal {
public:
  RunLocal() : m_make([] { return new T(); }), m_slot(RunSlots::NewSlot()) {}
  explicit RunLocal(T initial)
      : m_make([initial = std::move(initial)] { return new T(initial); }), m_slot(RunSlots::NewSlot()) {}
  RunLocal(const RunLocal&) = delete;
  RunLocal& operator=(const RunLocal&) = delete;

  T& operator*() const { return EngineContext::Current().Slot<T>(m_slot, m_make); }
  T* operator->() const { return &**this; }

private:
  std::function<T*()> m_make; // a new run's value
  RunSlots::SlotId m_slot;
};

} // namespace engine
