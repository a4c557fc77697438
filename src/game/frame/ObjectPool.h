// ObjectPool: reuses scene objects made from templates, so rocks, workers, porters, effects and floating
// texts are made once and then handed out again and again.
//
// Every copy it hands out is named template name + "(Clone)", and a returned object is filed under its
// current name: an object must keep its name while it is out. Templates are loaded once per name (the
// path of the first request wins for later requests of the same name). Returned objects wait inactive,
// by default under the pool's root object "Pool", and are handed out again in the order they came back.
// Nothing checks that an object is returned only once. Objects destroyed while waiting are skipped.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/frame/Singleton.h"
#include "game/frame/TableEnum.h"

namespace engine {
class Template;
}

namespace game {

class ObjectPool : public Singleton<ObjectPool> {
public:
  // Creates the root object "Pool".
  void Init();
  void Clear() {}

  [[nodiscard]] engine::Transform* PoolTrans() const { return poolTrans.Get() ? &poolTrans->transform() : nullptr; }
  [[nodiscard]] engine::Transform* GetTrans() const { return PoolTrans(); }

  // A copy of the template "Prefab/" + path + "/" + prefabName (or "Prefab/" + prefabName) under
  // parentTrans; with isResetPos its local position and rotation are zeroed. Null when the template is
  // missing (its load logged why).
  engine::GameObject* GetGO(std::string_view path, std::string_view prefabName, engine::Transform* parentTrans,
                            bool isResetPos);
  template <TableEnumType E>
  engine::GameObject* GetGO(std::string_view path, E prefabName, engine::Transform* parentTrans, bool isResetPos) {
    return GetGO(path, TableEnumName(prefabName), parentTrans, isResetPos);
  }

  engine::GameObject* Get(std::string_view prefabName, engine::Transform* parentTrans, bool isResetPos) {
    return GetGO("", prefabName, parentTrans, isResetPos);
  }
  engine::GameObject* Get(std::string_view prefabName, bool isResetPos) {
    return GetGO("", prefabName, PoolTrans(), isResetPos);
  }
  engine::GameObject* Get(std::string_view path, std::string_view prefabName, bool isResetPos) {
    return GetGO(path, prefabName, PoolTrans(), isResetPos);
  }
  engine::GameObject* Get(std::string_view path, std::string_view prefabName, engine::Transform* parentTrans,
                          bool isResetPos) {
    return GetGO(path, prefabName, parentTrans, isResetPos);
  }

  // Takes an object back (deactivated; under the pool's root when isResetParent). Returns it.
  engine::GameObject* Recycle(engine::GameObject* o, bool isResetParent);

  // One more copy of the template made ahead of need while fewer than `count` copies of it have been made
  // (null once that many have): active under the pool's root, named, for the caller to get ready and give
  // back with Recycle. For objects a scene has many of out at once (rocks), made a few a frame before they
  // are asked for, so the frames after take them from the pool.
  engine::GameObject* MakeAhead(std::string_view path, std::string_view prefabName, int count);

  // How many objects wait under that instance name (tests and tools).
  [[nodiscard]] int WaitingCount(std::string_view instanceName) const;

private:
  friend class Singleton<ObjectPool>;
  ObjectPool() = default;

  // The objects waiting under one name, first come first out: a vector read from `head` (a deque would
  // take a new block of memory every few dozen returns as the queue moves along).
  struct Waiting {
    std::vector<engine::WeakRef<engine::GameObject>> objects;
    size_t head = 0;
    [[nodiscard]] bool Empty() const { return head == objects.size(); }
    engine::GameObject* PopFront(); // null when the object was destroyed while waiting
  };
  std::map<std::string, Waiting, std::less<>> poolDic;
  std::map<std::string, std::shared_ptr<const engine::Template>, std::less<>> GODic;
  engine::WeakRef<engine::GameObject> poolTrans;
  std::string m_key;                                 // GetGO's instance name, reused
  std::map<std::string, int, std::less<>> madeCount; // copies made so far, by instance name

  // A new copy of the template under parentTrans (counted in madeCount); null when the template is missing.
  engine::GameObject* MakeCopy(std::string_view path, std::string_view prefabName, engine::Transform* parentTrans);
};

} // namespace game
