#include "engine/physics/TriggerDispatch.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/common.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// Two colliders, the lower address first: the key of a touching pair.
struct PairKey {
  Collider* low;
  Collider* high;

  static PairKey Of(Collider* a, Collider* b) { return std::less<Collider*>()(a, b) ? PairKey{a, b} : PairKey{b, a}; }
  bool operator<(const PairKey& other) const {
    if (low != other.low) {
      return std::less<Collider*>()(low, other.low);
    }
    return std::less<Collider*>()(high, other.high);
  }
  bool operator==(const PairKey&) const = default;
};

// A live collider in one pass: its shape, its motion and the box that holds both.
struct Proxy {
  Collider* collider;
  GameObject* object;
  ColliderShape shape;
  glm::vec3 motion;
  glm::vec3 low, high;
  bool trigger;
};

struct SortEntry {
  float lowX;
  std::uint32_t proxy;
};

// An ordered contact that started in this pass.
struct Enter {
  Collider* first;
  Collider* second;
};

// The run's contact state.
struct TriggerWorld {
  std::vector<Collider*> live;   // in the order they joined
  std::vector<PairKey> touching; // sorted: pairs that touched in the last pass
  std::vector<PairKey> found;    // scratch: pairs touching in this pass, then sorted
  std::vector<Proxy> proxies;    // scratch
  std::vector<SortEntry> sorted; // scratch
  std::vector<Enter> enters;     // scratch
};

TriggerWorld& World() { return EngineContext::Current().Module<TriggerWorld>(); }

// Its object, or an object above it, is to be destroyed at the end of the frame.
bool Doomed(const Component& component) {
  if (component.IsDestroyPending()) {
    return true;
  }
  if (!component.gameObject().scene().HasPendingDestroys()) {
    return false; // most frames: no walk up the parents
  }
  for (const Transform* t = &component.transform(); t != nullptr; t = t->Parent()) {
    if (t->gameObject().IsDestroyPending()) {
      return true;
    }
  }
  return false;
}

// 1. Shapes and motions of the live colliders; each remembers its centre for the next pass.
void GatherProxies(TriggerWorld& world, glm::vec3& (*lastCenter)(Collider&)) {
  world.proxies.clear();
  for (Collider* collider : world.live) {
    if (Doomed(*collider)) {
      continue;
    }
    Proxy proxy{collider,     &collider->gameObject(), collider->WorldShape(), glm::vec3(0), glm::vec3(0),
                glm::vec3(0), collider->isTrigger};
    glm::vec3& last = lastCenter(*collider);
    proxy.motion = proxy.shape.center - last;
    last = proxy.shape.center;
    const glm::vec3 half = proxy.shape.HalfExtents();
    const glm::vec3 start = proxy.shape.center - proxy.motion;
    proxy.low = glm::min(proxy.shape.center, start) - half;
    proxy.high = glm::max(proxy.shape.center, start) + half;
    world.proxies.push_back(proxy);
  }
}

// 2 and 3. Sort-and-sweep along X, then the swept test on the pairs whose boxes meet.
void FindTouchingPairs(TriggerWorld& world) {
  world.sorted.clear();
  for (std::uint32_t i = 0; i < world.proxies.size(); ++i) {
    world.sorted.push_back({world.proxies[i].low.x, i});
  }
  std::sort(world.sorted.begin(), world.sorted.end(), [](const SortEntry& a, const SortEntry& b) {
    return a.lowX < b.lowX || (a.lowX == b.lowX && a.proxy < b.proxy);
  });
  world.found.clear();
  for (size_t i = 0; i < world.sorted.size(); ++i) {
    const Proxy& a = world.proxies[world.sorted[i].proxy];
    for (size_t j = i + 1; j < world.sorted.size() && world.sorted[j].lowX <= a.high.x; ++j) {
      const Proxy& b = world.proxies[world.sorted[j].proxy];
      if ((!a.trigger && !b.trigger) || a.object == b.object || a.low.y > b.high.y || b.low.y > a.high.y ||
          a.low.z > b.high.z || b.low.z > a.high.z) {
        continue;
      }
      if (SweptOverlap(a.shape, a.motion, b.shape, b.motion)) {
        world.found.push_back({a.collider, b.collider}); // in found order until step 4 sorts them
      }
    }
  }
}

// 4. New contacts (in found order), then the touching set becomes this pass's.
void CollectEnters(TriggerWorld& world) {
  world.enters.clear();
  for (const PairKey& pair : world.found) {
    if (!std::binary_search(world.touching.begin(), world.touching.end(), PairKey::Of(pair.low, pair.high))) {
      world.enters.push_back({pair.low, pair.high});
    }
  }
  for (PairKey& pair : world.found) {
    pair = PairKey::Of(pair.low, pair.high);
  }
  std::sort(world.found.begin(), world.found.end());
  world.touching.swap(world.found);
}

// Still taking part in this pass: not disabled, deactivated or doomed by an earlier hook.
bool StillLive(const Collider& collider) { return collider.IsActiveAndEnabled() && !Doomed(collider); }

} // namespace

void TriggerDispatch::RegisterFrameSystems(FrameLoop& loop) {
  loop.AddSystem(FramePhase::TriggerContacts, [&scene = loop.scene()] { FindContacts(scene); });
}

void TriggerDispatch::FindContacts(Scene& scene) {
  TriggerWorld& world = World();
  GatherProxies(world, [](Collider& collider) -> glm::vec3& { return collider.m_lastCenter; });
  FindTouchingPairs(world);
  CollectEnters(world);
  if (world.enters.empty()) {
    return;
  }
  Scene::WalkScope walk(scene);
  for (const Enter& enter : world.enters) {
    if (!StillLive(*enter.first) || !StillLive(*enter.second)) {
      continue;
    }
    Deliver(*enter.first, *enter.second);
    Deliver(*enter.second, *enter.first);
  }
}

int TriggerDispatch::ContactCount() {
  const auto* world = EngineContext::Current().FindModule<TriggerWorld>();
  return world == nullptr ? 0 : static_cast<int>(world->touching.size());
}

int TriggerDispatch::LiveCount() {
  const auto* world = EngineContext::Current().FindModule<TriggerWorld>();
  return world == nullptr ? 0 : static_cast<int>(world->live.size());
}

void TriggerDispatch::Track(Collider& collider) {
  collider.m_lastCenter = collider.WorldShape().center;
  collider.m_tracked = true;
  World().live.push_back(&collider);
}

void TriggerDispatch::Untrack(Collider& collider) {
  if (!collider.m_tracked) {
    return;
  }
  collider.m_tracked = false;
  auto* world = EngineContext::Current().FindModule<TriggerWorld>();
  if (world == nullptr) {
    return; // the run is ending and its contact state is already gone
  }
  std::erase(world->live, &collider);
  std::erase_if(world->touching, [&](const PairKey& pair) { return pair.low == &collider || pair.high == &collider; });
}

// 5. Every enabled component of `to`'s object hears of `other`, while both colliders stay live.
void TriggerDispatch::Deliver(Collider& to, Collider& other) {
  GameObject& object = to.gameObject();
  const size_t count = object.Components().size(); // components added by a hook wait for the next contact
  for (size_t i = 0; i < count && i < object.Components().size(); ++i) {
    if (!StillLive(to) || !StillLive(other)) {
      return;
    }
    Component& component = *object.Components()[i];
    if (component.IsActiveAndEnabled() && !component.IsDestroyPending()) {
      component.OnTriggerEnter(other);
    }
  }
}

} // namespace engine
