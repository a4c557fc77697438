// Object: the base of everything that lives in the scene (game objects and their components).
//
// An object has a name and an instance id, and can be watched through WeakRef<T>: a weak reference reads
// as empty once its object has been destroyed, which is how game code asks "missing or destroyed?".
// Destruction is always deferred: Destroy() only marks the object, and the scene destroys it at the end
// of the frame (see Scene.h). The scene owns every object; game code holds raw pointers only for the
// current frame and WeakRef across frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every weak reference to it; cleared when the object dies.
struct ObjectAnchor {
  Object* target = nullptr;
};
} // namespace detail

class Object {
public:
  explicit Object(std::string name = {});
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] const std::string& Name() const { return m_name; }
  virtual void SetName(std::string name) { m_name = std::move(name); }
  [[nodiscard]] std::int64_t InstanceId() const { return m_instanceId; }

  // Marked for destruction at the end of this frame; still usable until then.
  [[nodiscard]] bool IsDestroyPending() const { return m_destroyPending; }

  // Marks the object for destruction at the end of the frame (a null object is ignored).
  static void Destroy(Object* object);

  [[nodiscard]] const std::shared_ptr<detail::ObjectAnchor>& Anchor() const { return m_anchor; }

protected:
  virtual void RequestDestroy() = 0;
  void MarkDestroyPending() { m_destroyPending = true; }

private:
  std::string m_name;
  std::int64_t m_instanceId;
  bool m_destroyPending = false;
  std::shared_ptr<detail::ObjectAnchor> m_anchor;
};

// A reference that reads as empty once its object is destroyed. Cheap to copy.
template <typename T> class WeakRef {
public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}
  WeakRef(T* object) {
    if (object != nullptr) {
      m_anchor = object->Anchor();
    }
  }

  [[nodiscard]] T* Get() const { return m_anchor && m_anchor->target ? static_cast<T*>(m_anchor->target) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const WeakRef& other) const { return Get() == other.Get(); }
  void Reset() { m_anchor.reset(); }

private:
  std::shared_ptr<detail::ObjectAnchor> m_anchor;
};

} // namespace engine
