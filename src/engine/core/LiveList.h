// LiveList<T>: the run's enabled components of one kind, in the order they were enabled.
//
// Particle systems and trails step once a frame, only while enabled. Each adds itself in OnEnable and removes
// itself in OnDisable and its destructor; the module's AdvanceAll walks the list with ForEach.
//
// During a walk (ForEach), a step may add and remove items of the list, its own or any other:
//   - the walk visits each item that was in the list when it began and is still there, once, in order;
//   - an item removed during the walk is not visited after its removal (removing the one being visited, or
//     one already visited, skips nothing);
//   - an item added during the walk waits for the next walk, even one that was removed and added again.
// Walks may nest (a step may start another walk of the same list); each keeps these rules.
// All() is the list as it is, for readers that change nothing (the renderer draws the particles and trails
// from it). The list belongs to the run (EngineContext), so two runs never step each other's. A walk allocates
// nothing; the run's thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/EngineContext.h"

namespace engine {

template <class T> class LiveList {
public:
  static void Add(T* item) { State().items.push_back(item); }
  static void Remove(T* item) {
    Run& run = State();
    for (auto it = std::find(run.items.begin(), run.items.end(), item); it != run.items.end();
         it = std::find(run.items.begin(), run.items.end(), item)) {
      const auto index = static_cast<std::size_t>(it - run.items.begin());
      run.items.erase(it);
      // The walks under way keep their places: what moved up one is still ahead of (or behind) each of them.
      for (Walk* walk = run.walks; walk != nullptr; walk = walk->outer) {
        if (index < walk->next) {
          --walk->next;
        }
        if (index < walk->end) {
          --walk->end;
        }
      }
    }
  }
  [[nodiscard]] static std::span<T* const> All() { return State().items; }
  template <class Step> static void ForEach(Step&& step) {
    Run& run = State();
    Walk walk{0, run.items.size(), run.walks};
    const WalkScope scope(run, walk);
    while (walk.next < walk.end) {
      T* item = run.items[walk.next];
      ++walk.next;
      step(*item);
    }
  }

private:
  // A walk under way: the position of the next item to visit, and the end of the items it began with.
  struct Walk {
    std::size_t next;
    std::size_t end;
    Walk* outer; // the walk this one runs inside, or null
  };
  struct Run {
    std::vector<T*> items;
    Walk* walks = nullptr; // the innermost walk under way; each lives on its ForEach's stack
  };
  // Keeps a walk known to Remove for as long as its ForEach runs, even when a step throws.
  class WalkScope {
  public:
    WalkScope(Run& run, Walk& walk) : m_run(run) { m_run.walks = &walk; }
    ~WalkScope() { m_run.walks = m_run.walks->outer; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

  private:
    Run& m_run;
  };
  static Run& State() { return EngineContext::Current().Module<Run>(); }
};

} // namespace engine
