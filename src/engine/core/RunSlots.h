// RunSlots: the objects one run owns, each created on first use and destroyed in reverse order of creation.
//
// A slot is a number handed out once per process (NewSlot, or SlotOf<T>() for "the one T of a run"); every
// RunSlots object keeps its own object in each slot, so two runs never share one. Get creates the object on
// first use with the given factory; Clear (and the destructor) destroys the objects newest first, so an object
// may use the ones created before it until it goes. An object asked for while Clear runs is created again and
// destroyed in the same Clear. Not thread-safe: a RunSlots belongs to the thread of its run.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class RunSlots {
public:
  using SlotId = std::size_t;

  RunSlots() = default;
  ~RunSlots() { Clear(); }
  RunSlots(const RunSlots&) = delete;
  RunSlots& operator=(const RunSlots&) = delete;

  // A new slot number, unique in the process. Safe from any thread and during static initialisation.
  static SlotId NewSlot();

  using Deleter = void (*)(void*);
  // The default deleter: `delete` as a T.
  template <class T> static void Delete(void* object) { delete static_cast<T*>(object); }

  // The object in the slot, created with make() (returning a new T) the first time and destroyed with
  // destroy (by default `delete`; a class with a private destructor passes one of its own).
  template <class T, class Make> T& Get(SlotId slot, Make&& make, Deleter destroy = &Delete<T>) {
    if (slot < m_objects.size() && m_objects[slot] != nullptr) {
      return *static_cast<T*>(m_objects[slot]);
    }
    T* created = make();
    Store(slot, created, destroy);
    return *created;
  }
  template <class T> T& Get(SlotId slot) {
    return Get<T>(slot, [] { return new T(); });
  }
  // The object in the slot, or null when it has not been created.
  template <class T> [[nodiscard]] T* Find(SlotId slot) const {
    return slot < m_objects.size() ? static_cast<T*>(m_objects[slot]) : nullptr;
  }

  // Destroys every object, newest first.
  void Clear();

private:
  struct Created {
    SlotId slot;
    Deleter destroy;
  };

  void Store(SlotId slot, void* object, Deleter destroy);

  std::vector<void*> m_objects;   // by slot; null where nothing was created
  std::vector<Created> m_created; // in order of creation
};

// The slot of "the one T" of a run.
template <class T> RunSlots::SlotId SlotOf() {
  static const RunSlots::SlotId slot = RunSlots::NewSlot();
  return slot;
}

} // namespace engine
