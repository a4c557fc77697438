/*
 * Hands out scene objects by first draining the queue of returned ones and only then instantiating
 * a cached template. GetGO and Recycle meet in poolDic, keyed by instance name: Recycle appends to
 * the list that GetGO later pops from. MakeCopy is the shared slow path of GetGO and MakeAhead,
 * and its tally in madeCount is what stops MakeAhead. Init has to run before the pool's root can
 * serve as a parent.
 */
#include "game/frame/ObjectPool.h"

#include "engine/resources/Template.h"
#include "game/frame/LocalAssetMgr.h"

namespace game {

void ObjectPool::Init() { poolTrans = &engine::GameObject::Create("Pool"); }

engine::GameObject* ObjectPool::GetGO(std::string_view path, std::string_view prefabName,
                                      engine::Transform* parentTrans, bool isResetPos) {
  // The instance name, built in a buffer kept between calls: taking a pooled object allocates nothing.
  m_key.assign(prefabName);
  m_key += "(Clone)";

  engine::GameObject* instance = nullptr;
  if (auto waiting = poolDic.find(m_key); waiting != poolDic.end()) {
    Waiting& list = waiting->second;
    // PopFront gives null for an object destroyed while it waited, so this keeps popping until a
    // live one turns up or the list runs out, which leads to MakeCopy below.
    while (instance == nullptr && !list.Empty()) {
      instance = list.PopFront();
    }
    if (instance != nullptr) {
      instance->transform().SetParent(parentTrans, true);
    }
  }
  if (instance == nullptr) {
    instance = MakeCopy(path, prefabName, parentTrans);
    if (instance == nullptr) {
      return nullptr;
    }
  }
  m_key.assign(prefabName); // again: making a copy may have taken other objects from the pool
  m_key += "(Clone)";
  // Recycle files the object by its name, so a copy under another name would land in a list this
  // method never searches for this prefab.
  if (instance->Name() != m_key) {
    instance->SetName(m_key);
  }
  if (isResetPos) {
    instance->transform().SetLocalPosition(glm::vec3(0.0f));
    instance->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  instance->SetActive(true);
  return instance;
}

engine::GameObject* ObjectPool::MakeCopy(std::string_view path, std::string_view prefabName,
                                         engine::Transform* parentTrans) {
  auto cached = GODic.find(prefabName);
  if (cached == GODic.end()) {
    const std::string name(prefabName);
    auto loaded = LocalAssetMgr::Instance().Load_Prefab(path.empty() ? name : std::string(path) + "/" + name);
    if (!loaded) {
      // A failed load is not cached, so the next request for this name tries to load again.
      return nullptr;
    }
    cached = GODic.emplace(name, std::move(loaded)).first;
  }
  engine::GameObject* instance = engine::Instantiate(cached->second, parentTrans, engine::Placement::KeepTemplate);
  if (instance != nullptr) {
    const std::string key = std::string(prefabName) + "(Clone)";
    auto made = madeCount.find(key);
    if (made == madeCount.end()) {
      made = madeCount.emplace(key, 0).first;
    }
    ++made->second;
  }
  return instance;
}

engine::GameObject* ObjectPool::MakeAhead(std::string_view path, std::string_view prefabName, int count) {
  const std::string key = std::string(prefabName) + "(Clone)";
  // The tally includes copies made by GetGO and never goes down when a copy is destroyed. With
  // count 3 and two copies already made, one call makes the third and the next returns null.
  if (const auto made = madeCount.find(key); made != madeCount.end() && made->second >= count) {
    return nullptr;
  }
  engine::GameObject* instance = MakeCopy(path, prefabName, PoolTrans());
  if (instance != nullptr) {
    instance->SetName(key);
  }
  return instance; // null also when the template is missing (its load logged why)
}

engine::GameObject* ObjectPool::Recycle(engine::GameObject* o, bool isResetParent) {
  if (o == nullptr) {
    return nullptr;
  }
  poolDic[o->Name()].objects.emplace_back(o);
  if (isResetParent) {
    o->transform().SetParent(PoolTrans(), true);
  }
  o->SetActive(false);
  return o;
}

int ObjectPool::WaitingCount(std::string_view instanceName) const {
  const auto waiting = poolDic.find(instanceName);
  // Slots before head were already handed out but may still sit in the vector, so they are
  // subtracted. Objects destroyed while waiting still count until they are popped.
  return waiting == poolDic.end() ? 0 : static_cast<int>(waiting->second.objects.size() - waiting->second.head);
}

engine::GameObject* ObjectPool::Waiting::PopFront() {
  // The list must not be empty; GetGO checks Empty() before each call.
  engine::GameObject* object = objects[head++].Get();
  if (head == objects.size()) {
    objects.clear(); // keeps its storage
    head = 0;
  } else if (head >= 64 && head * 2 >= objects.size()) {
    // Waiting until at least half the slots are spent means no more entries move than were popped.
    // With 100 slots this runs at head 64 and moves 36; with 200 it runs at head 100.
    objects.erase(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(head)); // moves the rest up
    head = 0;
  }
  return object;
}

} // namespace game
