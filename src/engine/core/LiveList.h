// LiveList<T>: the run's enabled components of one kind, in the order they were enabled.
//
// Animators, particle systems and trails step once a frame, only while enabled. Each adds itself in OnEnable
// and removes itself in OnDisable and its destructor; the module's AdvanceAll walks the list with ForEach.
// A walk visits the items that were in the list when it began and are still there: one enabled during the walk
// waits for the next frame. All() is the list as it is, for readers that change nothing (the renderer draws the
// particles and trails from it). The list belongs to the run (EngineContext), so two runs never step each other's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/EngineContext.h"

namespace engine {

template <class T> class LiveList {
public:
  static void Add(T* item) { Items().push_back(item); }
  static void Remove(T* item) {
    auto& items = Items();
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
  }
  [[nodiscard]] static std::span<T* const> All() { return Items(); }
  template <class Step> static void ForEach(Step&& step) {
    auto& items = Items();
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count && i < items.size(); ++i) {
      step(*items[i]);
    }
  }

private:
  struct Run {
    std::vector<T*> items;
  };
  static std::vector<T*>& Items() { return EngineContext::Current().Module<Run>().items; }
};

} // namespace engine
