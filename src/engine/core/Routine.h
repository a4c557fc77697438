// Routines: game logic that runs over several frames, written as C++20 coroutines.
//
//   Routine Fly(Transform& rock) {
//     co_await WaitForSeconds(0.5f);          // scaled game time
//     co_await WaitForSecondsRealtime(1.0f);  // unscaled time (window animations)
//     co_await NextFrame();
//     co_await WaitUntil([&] { return ready; }); // checked at once, then once a frame
//     co_await OtherRoutine();                // runs the nested routine to its end
//   }
//   RoutineHandle h = component.Routines().Start(Fly(rock), "Fly");
//
// A routine starts when it is started on a host and runs at once up to its first wait. After that
// the routine phase of every frame (see Frame.h) resumes each routine whose wait is over. Timed waits
// always last at least until the next frame. A nested routine runs as part of its parent: when it
// ends, the parent goes on in the same frame.
//
// Ownership: the RoutineHost owns the running coroutine frames; stopping a routine (by handle, by the
// Routine object it was started from, by the name it was started with, or all of them) destroys its
// frame and every nested frame, running their destructors. A routine may stop itself or its siblings:
// a frame that is executing is destroyed only once it has suspended. Routines of a component stop when
// its object leaves the active hierarchy or is destroyed (not when the component is merely disabled).
// An exception escaping a routine is logged and ends that routine. The run's thread only.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class Routine {
public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct Wait {
    enum class Kind { None, NextFrame, ScaledSeconds, RealSeconds, Until };
    Kind kind = Kind::None;
    double until = 0;       // seconds on the matching clock
    std::int64_t frame = 0; // frame in which the wait began
    std::function<bool()> predicate;
    [[nodiscard]] bool IsOver() const;
  };

  struct promise_type {
    Wait wait;
    Handle child;  // the nested routine this one is waiting for
    Handle parent; // resumed when this one ends
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle self) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Coroutine frames are kept for reuse, by size, on the thread that freed them: a routine started
    // every few frames (a rock's flight) makes no heap call once one of its size has ended.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept;
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Identity of the coroutine, still valid (for comparison only) after a host took it over.
  [[nodiscard]] const void* Id() const { return m_handle ? m_handle.address() : nullptr; }
  [[nodiscard]] bool IsValid() const { return static_cast<bool>(m_handle); }

  // Awaiting a routine runs it as a nested routine.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{m_handle}; }

private:
  friend class RoutineHost;
  explicit Routine(Handle handle) : m_handle(handle) {}
  Handle Release();

  Handle m_handle;
  bool m_owned = true;
};

struct WaitForSeconds {
  constexpr explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds; // scaled game time, >= 0
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  constexpr explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds; // unscaled time, >= 0
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle routine) noexcept;
  void await_resume() const noexcept {}
};

struct RoutineHandle {
  std::uint64_t id = 0; // 0: no routine
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// The routines of one component (Component::Routines() creates it on first use).
class RoutineHost {
public:
  explicit RoutineHost(Component& owner);
  ~RoutineHost();
  RoutineHost(const RoutineHost&) = delete;
  RoutineHost& operator=(const RoutineHost&) = delete;

  // Runs the routine up to its first wait; the handle is empty if it already ended.
  RoutineHandle Start(Routine&& routine, std::string name = {});
  // Same, and leaves `routine` as a reference that Stop(const Routine&) accepts.
  RoutineHandle Start(Routine& routine, std::string name = {});

  void Stop(RoutineHandle handle);
  void Stop(const Routine& routine);
  void Stop(std::string_view name); // every routine started with that name
  void StopAll();

  [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
  [[nodiscard]] int RunningCount() const;
  [[nodiscard]] Component& Owner() const { return *m_owner; }

  // One resume pass over this host's routines.
  void ResumeDue();
  // The routine phase: every host, in the order they started their first routine.
  static void ResumeAllHosts();

private:
  struct Entry {
    Routine::Handle root;
    std::string name;
    std::uint64_t id = 0;
    bool stopRequested = false;
  };

  void StopWhere(const std::function<bool(const Entry&)>& match);
  void DestroyEntry(Entry& entry);
  void RemoveFinished();

  Component* m_owner;
  std::vector<Entry> m_entries;
  std::uint64_t m_runningId = 0; // the routine executing right now, if any
  int m_passDepth = 0;
};

} // namespace engine
