// ObjectPool: reuses scene objects made from templates, so rocks, workers, porters, effects and floating
// texts are made once and then handed out again and again.
//
// Every copy it hands out is named template name + "(Clone)", and a returned object is filed under its
// current name: an object must keep its name while it is out. Templates are loaded once per name (the
// path of the first request wins for later requests of the same name). Returned objects wait inactive,
// by default under the pool's root object "Pool", and are handed out again in the order they came back.
// Nothing checks that an object is returned only once. Objects destroyed while waiting are skipped.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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

  // How many objects wait under that instance name (tests and tools).
  [[nodiscard]] int WaitingCount(std::string_view instanceName) const;

private:
  friend class Singleton<ObjectPool>;
  ObjectPool() = default;

  std::map<std::string, std::deque<engine::WeakRef<engine::GameObject>>, std::less<>> poolDic;
  std::map<std::string, std::shared_ptr<const engine::Template>, std::less<>> GODic;
  engine::WeakRef<engine::GameObject> poolTrans;
  std::string m_key; // GetGO's instance name, reused
};

} // namespace game
