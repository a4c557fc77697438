/*
 * Runs coroutines across frames and owns their memory until they end or are stopped.
 * RoutineHost::Start takes over the handle, resumes it to its first wait and keeps it as an entry;
 * awaiters record the wait in the promise, and ResumeDue checks the wait of the innermost nested
 * routine and resumes that one. While a start or a pass is under way, m_passDepth holds back the
 * removal of entries, and m_runningId marks the executing routine so that stopping it is deferred.
 * Coroutine frames are recycled through per-thread free lists.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <array>
#include <exception>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// The run's routine hosts, in the order they started their first routine (null where a host has gone),
// and the id the next routine gets.
struct RunRoutines {
  std::vector<RoutineHost*> hosts;
  std::uint64_t nextId = 1;
};

RunRoutines& Routines() { return EngineContext::Current().Module<RunRoutines>(); }
std::vector<RoutineHost*>& Hosts() { return Routines().hosts; }

// Float frame times summed in double drift a little below exact sums; a wait of 1 s at 60 fps ends on
// the 60th frame, not the 61st.
constexpr double WaitEpsilon = 1e-6;

// Follows the child links to the innermost routine, whose wait decides when the whole chain goes
// on.
Routine::Handle Leaf(Routine::Handle root) {
  while (root.promise().child) {
    root = root.promise().child;
  }
  return root;
}

void BeginWait(Routine::Handle routine, Routine::Wait::Kind kind, double until) {
  Routine::Wait& wait = routine.promise().wait;
  wait.kind = kind;
  wait.until = until;
  wait.frame = Time::FrameCount();
  wait.predicate = nullptr;
}

} // namespace

bool Routine::Wait::IsOver() const {
  switch (kind) {
  case Kind::None: return true;
  // The frame test makes even a wait of 0 s last a frame: begun in frame 10, it cannot be over
  // before frame 11.
  case Kind::NextFrame: return Time::FrameCount() > frame;
  case Kind::ScaledSeconds: return Time::FrameCount() > frame && Time::GameTime() + WaitEpsilon >= until;
  case Kind::RealSeconds: return Time::FrameCount() > frame && Time::RealTime() + WaitEpsilon >= until;
  case Kind::Until: return !predicate || predicate();
  }
  return true;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
  if (Handle parent = self.promise().parent) {
    // Unlinked before the parent goes on, or Leaf would still find the ended routine. Returning
    // the parent's handle resumes it directly; a root has no parent, so control returns to whoever
    // called resume.
    parent.promise().child = {};
    return parent;
  }
  return std::noop_coroutine();
}

// Returning from here leads to the final suspend, so when a nested routine fails its parent goes
// on as if it had ended normally.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& error) {
    Log::Error(std::string("A routine failed and was stopped: ") + error.what());
  } catch (...) {
    Log::Error("A routine failed and was stopped");
  }
}

namespace {

// Freed coroutine frames by size class (64 bytes each, up to 4 KiB), each list threaded through the frames.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;

// Kept outside FreeFrames: a plain bool has no destructor and can still be read after the lists
// are destroyed at thread exit.
thread_local bool t_freeFramesGone = false; // the lists below are gone: frames ended later are freed at once

struct FreeFrames {
  std::array<void*, kFrameClasses> heads{};
  ~FreeFrames() {
    t_freeFramesGone = true;
    for (void*& head : heads) {
      while (head != nullptr) {
        // The link lies inside the frame itself, so it is read before the memory is freed.
        void* next = *static_cast<void**>(head);
        ::operator delete(head);
        head = next;
      }
    }
  }
};

thread_local FreeFrames t_freeFrames;

// Rounds up to whole grains: 64 bytes give class 1, 65 give class 2. Sizes above 4032 give 64 or
// more and bypass the lists.
std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t sizeClass = FrameClass(size);
  if (sizeClass >= kFrameClasses || t_freeFramesGone) {
    return ::operator new(size);
  }
  if (void*& head = t_freeFrames.heads[sizeClass]; head != nullptr) {
    void* frame = head;
    head = *static_cast<void**>(frame);
    return frame;
  }
  // Allocates the full class size, not just the requested one, so that any later frame of the
  // class fits when this one is reused.
  return ::operator new(sizeClass* kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t sizeClass = FrameClass(size);
  if (sizeClass >= kFrameClasses || t_freeFramesGone) {
    ::operator delete(frame);
    return;
  }
  *static_cast<void**>(frame) = t_freeFrames.heads[sizeClass];
  t_freeFrames.heads[sizeClass] = frame;
}

Routine::Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)), m_owned(other.m_owned) {}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (m_handle && m_owned) {
      m_handle.destroy();
    }
    m_handle = std::exchange(other.m_handle, nullptr);
    m_owned = other.m_owned;
  }
  return *this;
}

Routine::~Routine() {
  if (m_handle && m_owned) {
    m_handle.destroy();
  }
}

// Gives up ownership but keeps m_handle, so Id still identifies the coroutine. A second call
// returns a null handle, which Start reports as an error.
Routine::Handle Routine::Release() {
  Handle handle = m_owned ? m_handle : Handle{};
  m_owned = false;
  return handle;
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parentHandle) noexcept {
  // Linked both ways: child leads Leaf down to the routine to resume, parent leads FinalAwaiter
  // back up.
  parentHandle.promise().child = child;
  child.promise().parent = parentHandle;
  parentHandle.promise().wait = {};
  return child; // start the nested routine now
}

void WaitForSeconds::await_suspend(Routine::Handle routine) const noexcept {
  BeginWait(routine, Routine::Wait::Kind::ScaledSeconds, Time::GameTime() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle routine) const noexcept {
  BeginWait(routine, Routine::Wait::Kind::RealSeconds, Time::RealTime() + seconds);
}

void NextFrame::await_suspend(Routine::Handle routine) const noexcept {
  BeginWait(routine, Routine::Wait::Kind::NextFrame, 0);
}

void WaitUntil::await_suspend(Routine::Handle routine) noexcept {
  BeginWait(routine, Routine::Wait::Kind::Until, 0);
  // Set after BeginWait, which clears the predicate.
  routine.promise().wait.predicate = std::move(predicate);
}

RoutineHost::RoutineHost(Component& owner) : m_owner(&owner) { Hosts().push_back(this); }

RoutineHost::~RoutineHost() {
  for (Entry& entry : m_entries) {
    DestroyEntry(entry);
  }
  auto& hosts = Hosts();
  // Nulled rather than erased, because ResumeAllHosts may be walking the list by index.
  std::replace(hosts.begin(), hosts.end(), this, static_cast<RoutineHost*>(nullptr));
}

RoutineHandle RoutineHost::Start(Routine& routine, std::string name) {
  Routine::Handle root = routine.Release();
  if (!root) {
    Log::Error("StartRoutine: the routine '" + name + "' was already started or is empty");
    return {};
  }
  const std::uint64_t id = Routines().nextId++;
  m_entries.push_back({root, std::move(name), id, false});

  // Run to the first wait. The entry may move while it runs (the routine can start others).
  const std::uint64_t outer = std::exchange(m_runningId, id);
  // Keeps RemoveFinished from erasing entries while this routine runs, also when it stops or
  // starts others.
  ++m_passDepth;
  root.resume();
  --m_passDepth;
  // Restores the outer id, since a routine may start another on the same host: with 3 running and
  // starting 4, the id goes 3, 4, 3.
  m_runningId = outer;

  auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == id; });
  const bool running = it != m_entries.end() && !it->stopRequested && !it->root.done();
  if (it != m_entries.end() && !running) {
    // Covers a routine that ended without waiting and one that asked to stop itself during its
    // first run.
    DestroyEntry(*it);
  }
  RemoveFinished();
  return running ? RoutineHandle{id} : RoutineHandle{};
}

RoutineHandle RoutineHost::Start(Routine&& routine, std::string name) {
  Routine owned = std::move(routine);
  return Start(owned, std::move(name));
}

void RoutineHost::Stop(RoutineHandle handle) {
  StopWhere([&](const Entry& e) { return e.id == handle.id; });
}

void RoutineHost::Stop(const Routine& routine) {
  const void* id = routine.Id();
  StopWhere([&](const Entry& e) { return e.root && e.root.address() == id; });
}

void RoutineHost::Stop(std::string_view name) {
  // An empty name matches nothing, so unnamed routines are not stopped by accident.
  StopWhere([&](const Entry& e) { return !name.empty() && e.name == name; });
}

void RoutineHost::StopAll() {
  StopWhere([](const Entry&) { return true; });
}

void RoutineHost::StopWhere(const std::function<bool(const Entry&)>& match) {
  for (Entry& entry : m_entries) {
    if (!entry.root || !match(entry)) {
      continue;
    }
    // Destroying a coroutine that is not suspended is undefined behaviour, so the running one is
    // only marked; Start or ResumeDue destroys it after resume returns.
    if (entry.id == m_runningId) {
      entry.stopRequested = true; // destroyed once it has suspended
    } else {
      DestroyEntry(entry);
    }
  }
  RemoveFinished();
}

void RoutineHost::DestroyEntry(Entry& entry) {
  if (entry.root) {
    entry.root.destroy(); // takes nested frames with it: each frame owns the routine it awaits
    entry.root = nullptr;
  }
}

void RoutineHost::RemoveFinished() {
  // Only the outermost call erases. Until then ended entries stay with a null root, and the
  // indices used by ResumeDue remain valid.
  if (m_passDepth > 0) {
    return;
  }
  std::erase_if(m_entries, [](const Entry& e) { return !e.root; });
}

bool RoutineHost::IsRunning(RoutineHandle handle) const {
  // A routine marked to stop no longer counts as running, although its frame still exists.
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const Entry& e) { return e.id == handle.id && e.root && !e.stopRequested; });
}

int RoutineHost::RunningCount() const {
  return static_cast<int>(
      std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.root && !e.stopRequested; }));
}

void RoutineHost::ResumeDue() {
  ++m_passDepth;
  // Fixed before the loop: routines started during this pass have already run to their first wait
  // and are first checked in the next pass.
  const size_t count = m_entries.size();
  for (size_t i = 0; i < count; ++i) {
    Routine::Handle root = m_entries[i].root;
    if (!root || m_entries[i].stopRequested) {
      continue;
    }
    Routine::Handle leaf = Leaf(root);
    if (!leaf.promise().wait.IsOver()) {
      continue;
    }
    const std::uint64_t id = m_entries[i].id;
    const std::uint64_t outer = std::exchange(m_runningId, id);
    // Resumes the leaf, not the root, which is suspended waiting for its child. If the leaf ends,
    // its parents go on within this same call.
    leaf.resume();
    m_runningId = outer;
    // Index i is still this entry: entries are only appended or cleared, never erased, during a pass.
    Entry& entry = m_entries[i];
    // Tests the root, because the leaf's frame may have been destroyed when its parent went on.
    if (entry.stopRequested || (entry.root && entry.root.done())) {
      DestroyEntry(entry);
    }
  }
  --m_passDepth;
  RemoveFinished();
}

void RoutineHost::ResumeAllHosts() {
  auto& hosts = Hosts();
  const size_t count = hosts.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineHost* host = hosts[i];
    if (host != nullptr && host->m_owner->gameObject().ActiveInHierarchy() && !host->m_entries.empty()) {
      host->ResumeDue();
    }
  }
  // Erased only after the walk, so hosts that go away during it do not shift the others.
  std::erase(hosts, nullptr);
}

} // namespace engine
