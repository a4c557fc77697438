/*
 * Runs tweens as pooled records that move from Free to Running to Finished and back. A factory
 * method has Create take a record from a free list and append it to m_active; Advance then walks
 * that list, and Step reads the start values once through Begin, eases the progress and writes the
 * result through Apply. Completion and kills both end in Finish, which only marks the record.
 * ReleaseFinished alone returns records to the pool, and it runs when no walk is in progress,
 * because callbacks may re-enter the manager while a record is still in use.
 */
#include "engine/anim/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr std::uint32_t kChunkSize = 128;
constexpr float kSamePoint = 1e-4f; // a first path point this close to the start is the start
constexpr size_t kPathRoom = 8;     // waypoints a pooled record has room for before it grows
} // namespace

// Which value fields matter depends on kind. Create resets the common ones, and the factory method
// or Begin fills the rest before Apply reads them, so stale values from an earlier use stay in the
// others.
struct TweenManager::Record {
  // Raised on each release, which is what makes old handles to this record stop matching.
  std::uint32_t generation = 1;
  State state = State::Free;
  Kind kind = Kind::Move;
  Ease ease = kDefaultEase;
  bool unscaled = false;
  bool begun = false;     // start values read
  bool hasTarget = false; // a target (or float owner) was given; the tween dies with it
  float duration = 0;     // seconds
  float delay = 0;        // seconds
  float elapsed = 0;      // seconds, delay included
  WeakRef<Object> target;
  // For RotateBy and LocalRotateBy these hold the start angles and the offset, not an end value.
  glm::vec3 from{0}, to{0};
  glm::quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
  float fromValue = 0, toValue = 0;
  FloatGetter getter;
  FloatSetter setter;
  TweenCallback onComplete;
  // Path tweens
  PathOptions path;
  std::vector<glm::vec3> waypoints; // as given
  std::vector<glm::vec3> route;     // the start, then the waypoints
  std::vector<glm::vec3> polyline;  // the route, sampled
  std::vector<float> cumulative;    // arc length at each polyline vertex
  float pathLength = 0;

  // Only for kinds other than Float: their target is always a game object, whereas a Float owner
  // can be any Object and the cast would be wrong. Begin and Apply deal with Float before calling
  // this.
  [[nodiscard]] Transform* TargetTransform() const {
    auto* object = static_cast<GameObject*>(target.Get());
    return object != nullptr ? &object->transform() : nullptr;
  }
};

// Defined here because destroying m_chunks needs the complete Record type, which the header only
// declares.
TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Default() { return EngineContext::Current().Module<TweenManager>(); }

void TweenManager::RegisterFrameSystems(FrameLoop& loop) { loop.AddSystem(FramePhase::Tweens, &AdvanceAll); }

void TweenManager::AdvanceAll() { Default().Advance(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

// Index 300 is slot 44 of chunk 2. There is no range check; Find does that for handles, and other
// callers pass indices taken from the manager's own lists.
TweenManager::Record& TweenManager::At(std::uint32_t index) const {
  return m_chunks[index / kChunkSize][index % kChunkSize];
}

TweenManager::Record* TweenManager::Find(const Tween& handle) const {
  if (handle.m_manager != this || handle.m_index >= m_capacity) {
    return nullptr;
  }
  Record& record = At(handle.m_index);
  return record.generation == handle.m_generation ? &record : nullptr;
}

// Grows in whole chunks and never shrinks: asking for 130 records on an empty pool makes 256.
void TweenManager::Reserve(int tweenCount) {
  while (m_capacity < static_cast<std::uint32_t>(std::max(0, tweenCount))) {
    m_chunks.push_back(std::make_unique<Record[]>(kChunkSize));
    for (std::uint32_t i = 0; i < kChunkSize; ++i) {
      m_free.push_back(m_capacity + kChunkSize - 1 - i); // lowest index handed out first
    }
    m_capacity += kChunkSize;
  }
  // A record is in m_active at most once, so with this room Create can append without
  // reallocating.
  m_active.reserve(m_capacity);
  m_freeWithPath.reserve(m_capacity);
}

// Room for a typical path up front, so records do not grow step by step as path lengths vary.
void TweenManager::ReservePathRoom(Record& record, size_t points, int samplesPerSegment) {
  // One more than the points, because Begin puts the start position in front of them.
  const size_t routeRoom = std::max(kPathRoom, points + 1);
  record.waypoints.reserve(routeRoom);
  record.route.reserve(routeRoom);
  // Each segment needs its samples, plus one closing vertex: 8 route points at 10 samples make 7 *
  // 10 + 1 = 71.
  record.polyline.reserve((routeRoom - 1) * static_cast<size_t>(std::max(1, samplesPerSegment)) + 1);
  record.cumulative.reserve(record.polyline.capacity());
}

void TweenManager::ReservePaths(int pathCount, int samplesPerSegment) {
  // Records in use and those already holding path storage are counted on top of pathCount, so
  // m_free is left with enough for the loop. With 10 active, 5 path records and pathCount 20 it
  // asks for 35, leaving at least 20 in m_free.
  Reserve(static_cast<int>(m_active.size() + m_freeWithPath.size()) + std::max(0, pathCount));
  while (static_cast<int>(m_freeWithPath.size()) < pathCount && !m_free.empty()) {
    const std::uint32_t index = m_free.back();
    m_free.pop_back();
    ReservePathRoom(At(index), kPathRoom - 1, samplesPerSegment);
    m_freeWithPath.push_back(index);
  }
}

Tween TweenManager::Create(Kind kind, Object* target, float duration) {
  // Path tweens take records that already hold path storage, the others leave those alone, so a
  // steady mix of tweens reuses storage instead of growing fresh vectors.
  std::vector<std::uint32_t>* source = kind == Kind::Path ? &m_freeWithPath : &m_free;
  // Borrowing from the other list comes before growing the pool.
  if (source->empty()) {
    source = kind == Kind::Path ? &m_free : &m_freeWithPath;
  }
  if (source->empty()) {
    // Adds exactly one chunk. New indices go only to m_free, so a path tween must switch to that
    // list as well.
    Reserve(static_cast<int>(m_capacity + kChunkSize));
    source = &m_free;
  }
  const std::uint32_t index = source->back();
  source->pop_back();
  Record& record = At(index);
  record.state = State::Running;
  record.kind = kind;
  record.ease = kDefaultEase;
  record.unscaled = false;
  record.begun = false;
  record.hasTarget = target != nullptr;
  record.target = WeakRef<Object>(target);
  // NaN and infinity become 0 and so complete on the first step; an infinite duration would never
  // end.
  record.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  record.delay = 0;
  record.elapsed = 0;
  record.pathLength = 0;
  m_active.push_back(index);
  return Tween(this, index, record.generation);
}

Tween TweenManager::TransformTween(Kind kind, Transform& target, const glm::vec3& to, float duration) {
  // The game object, not the transform, is stored as the target; KillAll for a transform looks it
  // up the same way.
  Tween handle = Create(kind, &target.gameObject(), duration);
  Record& record = At(handle.m_index);
  record.to = to;
  if (kind == Kind::Rotate || kind == Kind::LocalRotate) {
    record.toRotation = Transform::EulerToQuat(to);
  }
  return handle;
}

Tween TweenManager::Move(Transform& t, const glm::vec3& to, float d) { return TransformTween(Kind::Move, t, to, d); }
Tween TweenManager::LocalMove(Transform& t, const glm::vec3& to, float d) {
  return TransformTween(Kind::LocalMove, t, to, d);
}
Tween TweenManager::Rotate(Transform& t, const glm::vec3& euler, float d) {
  return TransformTween(Kind::Rotate, t, euler, d);
}
Tween TweenManager::LocalRotate(Transform& t, const glm::vec3& euler, float d) {
  return TransformTween(Kind::LocalRotate, t, euler, d);
}
Tween TweenManager::RotateBy(Transform& t, const glm::vec3& delta, float d) {
  return TransformTween(Kind::RotateBy, t, delta, d);
}
Tween TweenManager::LocalRotateBy(Transform& t, const glm::vec3& delta, float d) {
  return TransformTween(Kind::LocalRotateBy, t, delta, d);
}
Tween TweenManager::Scale(Transform& t, const glm::vec3& to, float d) { return TransformTween(Kind::Scale, t, to, d); }

Tween TweenManager::Path(Transform& target, std::span<const glm::vec3> points, float duration,
                         const PathOptions& options) {
  Tween handle = Create(Kind::Path, &target.gameObject(), duration);
  Record& record = At(handle.m_index);
  record.path = options;
  // Clamped before the room is computed and before Begin samples the route.
  record.path.samplesPerSegment = std::max(1, options.samplesPerSegment);
  ReservePathRoom(record, points.size(), record.path.samplesPerSegment);
  // Copied, so the caller's points need not outlive this call.
  record.waypoints.assign(points.begin(), points.end());
  if (points.empty()) {
    Log::Warning("Tween: path move of '" + target.gameObject().Name() +
                 "' has no points; it holds still for its duration");
  }
  return handle;
}

Tween TweenManager::Float(Object* owner, FloatGetter getter, FloatSetter setter, float to, float duration) {
  Tween handle = Create(Kind::Float, owner, duration);
  Record& record = At(handle.m_index);
  record.getter = std::move(getter);
  record.setter = std::move(setter);
  record.toValue = to;
  return handle;
}

// Runs at most once per use of a record, from the first step after the delay or from a completing
// kill that comes earlier.
bool TweenManager::Begin(Record& record) {
  record.begun = true;
  if (record.kind == Kind::Float) {
    // An empty target alone is ambiguous: hasTarget tells an owner that was destroyed from one
    // that was never given.
    if (record.hasTarget && !record.target) {
      return false;
    }
    // Without a getter the start equals the end, so the setter receives the end value throughout.
    record.fromValue = record.getter ? record.getter() : record.toValue;
    return true;
  }
  Transform* t = record.TargetTransform();
  if (t == nullptr) {
    return false;
  }
  switch (record.kind) {
  case Kind::Move: record.from = t->Position(); break;
  case Kind::LocalMove: record.from = t->LocalPosition(); break;
  case Kind::Rotate: record.fromRotation = t->Rotation(); break;
  case Kind::LocalRotate: record.fromRotation = t->LocalRotation(); break;
  case Kind::RotateBy: record.from = t->EulerAngles(); break;
  case Kind::LocalRotateBy: record.from = t->LocalEulerAngles(); break;
  case Kind::Scale: record.from = t->LocalScale(); break;
  case Kind::Path: {
    const glm::vec3 start = record.path.local ? t->LocalPosition() : t->Position();
    std::span<const glm::vec3> rest(record.waypoints);
    // Keeps a zero-length first segment out of the route. Only the view is shortened; the
    // waypoints stay as given.
    if (!rest.empty() && glm::distance(rest.front(), start) <= kSamePoint) {
      rest = rest.subspan(1);
    }
    record.route.clear();
    record.route.push_back(start);
    record.route.insert(record.route.end(), rest.begin(), rest.end());
    BuildPathPolyline(record.route, record.path.type, record.path.samplesPerSegment, record.polyline);
    record.pathLength = MeasurePolyline(record.polyline, record.cumulative);
    break;
  }
  case Kind::Float: break;
  }
  return true;
}

// With atEnd the stored end value is written directly and eased is ignored, so the tween lands
// exactly on its target without rounding error.
void TweenManager::Apply(Record& record, float eased, bool atEnd) {
  if (record.kind == Kind::Float) {
    if (record.setter) {
      record.setter(atEnd ? record.toValue : record.fromValue + (record.toValue - record.fromValue) * eased);
    }
    return;
  }
  Transform* t = record.TargetTransform();
  if (t == nullptr) {
    return;
  }
  const glm::vec3 lerped = atEnd ? record.to : record.from + (record.to - record.from) * eased;
  switch (record.kind) {
  case Kind::Move: t->SetPosition(lerped); break;
  case Kind::LocalMove: t->SetLocalPosition(lerped); break;
  case Kind::Scale: t->SetLocalScale(lerped); break;
  case Kind::Rotate:
    t->SetRotation(atEnd ? record.toRotation : glm::slerp(record.fromRotation, record.toRotation, eased));
    break;
  case Kind::LocalRotate:
    t->SetLocalRotation(atEnd ? record.toRotation : glm::slerp(record.fromRotation, record.toRotation, eased));
    break;
  // Angles are added, not slerped, so turns beyond 360 degrees survive: from 30 with an offset of
  // 1080, eased 0.5 gives 570.
  case Kind::RotateBy: t->SetEulerAngles(record.from + record.to * (atEnd ? 1.0f : eased)); break;
  case Kind::LocalRotateBy: t->SetLocalEulerAngles(record.from + record.to * (atEnd ? 1.0f : eased)); break;
  case Kind::Path: {
    glm::vec3 direction;
    // Progress is scaled by arc length, not by segment, so long and short segments are travelled
    // at the same speed under a linear ease.
    const float distance = atEnd ? record.pathLength : record.pathLength * eased;
    const glm::vec3 position = PointAtDistance(record.polyline, record.cumulative, distance, &direction);
    if (record.path.local) {
      t->SetLocalPosition(position);
    } else {
      t->SetPosition(position);
    }
    const glm::vec3 up(0, 1, 0);
    // A vertical or zero direction has no usable look rotation with this up vector; the transform
    // then keeps the rotation it has.
    if (record.path.faceAlongPath && glm::length(glm::cross(direction, up)) > 1e-4f) {
      // Our forward is +Z, hence the left-handed look rotation (as Transform::LookAt).
      const glm::quat facing = glm::quatLookAtLH(direction, up);
      if (record.path.local) {
        t->SetLocalRotation(facing);
      } else {
        t->SetRotation(facing);
      }
    }
    break;
  }
  case Kind::Float: break;
  }
}

bool TweenManager::Step(Record& record, float delta) {
  if (record.hasTarget && !record.target) {
    Finish(record, false);
    return false;
  }
  // Time counts from the first step, and whatever a frame has left over after the delay goes into
  // the motion: delay 0.5 and elapsed 0.53 give a run of 0.03.
  record.elapsed += delta;
  if (record.elapsed < record.delay) {
    return true;
  }
  if (!record.begun && !Begin(record)) {
    Finish(record, false);
    return false;
  }
  const float run = record.elapsed - record.delay;
  // Also keeps a zero duration away from the division below.
  if (record.duration <= 0 || run >= record.duration) {
    Apply(record, 1, true);
    if (record.state == State::Running) { // the setter may have killed it
      Finish(record, true);
    }
    return true;
  }
  Apply(record, Evaluate(record.ease, run / record.duration), false);
  return true;
}

void TweenManager::Finish(Record& record, bool runCallback) {
  // Set before the callback runs, so inside it the handle already reads as inactive and a Kill on
  // it does nothing. The record stays in m_active until ReleaseFinished.
  record.state = State::Finished;
  if (runCallback && record.onComplete) {
    // Moved out first: the callback may create tweens, kill this one or set a new callback on it.
    TweenCallback callback = std::move(record.onComplete);
    callback();
  }
}

void TweenManager::KillRecord(Record& record, bool complete) {
  if (record.state != State::Running) {
    return;
  }
  if (!complete) {
    Finish(record, false);
    return;
  }
  // A tween killed during its delay has no start values yet, and a path has no polyline to find
  // its end on, so Begin has to run first.
  if ((record.hasTarget && !record.target) || (!record.begun && !Begin(record))) {
    Finish(record, false); // nothing left to complete
    return;
  }
  Apply(record, 1, true);
  // The float setter run by Apply may itself have killed this tween; finishing again would run the
  // callback after that kill.
  if (record.state == State::Running) {
    Finish(record, true);
  }
}

void TweenManager::Advance(float scaledDelta, float unscaledDelta) {
  if (m_walkDepth > 0) {
    Log::Error("TweenManager::Advance called from inside a tween callback; ignored (tweens advance once a frame)");
    return;
  }
  // Time never runs backwards here, and with this argument order a NaN delta also becomes 0.
  scaledDelta = std::max(0.0f, scaledDelta);
  unscaledDelta = std::max(0.0f, unscaledDelta);
  {
    // Only the tweens that existed when the walk began are stepped; see the header for what callbacks
    // may do meanwhile.
    ++m_walkDepth;
    const size_t count = m_active.size();
    // Walks by index because a callback that creates tweens can grow m_active and invalidate
    // iterators. Records themselves do not move, so the reference stays good through Step.
    for (size_t i = 0; i < count; ++i) {
      Record& record = At(m_active[i]);
      if (record.state == State::Running) {
        Step(record, record.unscaled ? unscaledDelta : scaledDelta);
      }
    }
    --m_walkDepth;
  }
  ReleaseFinished();
}

// Compacts m_active in place, keeping creation order. With 4, 7, 9 active and 7 finished, the list
// becomes 4, 9 and index 7 returns to a free list. Must not run during a walk, which relies on
// positions in this list.
void TweenManager::ReleaseFinished() {
  size_t kept = 0;
  for (const std::uint32_t index : m_active) {
    Record& record = At(index);
    if (record.state == State::Running) {
      m_active[kept++] = index;
      continue;
    }
    record.state = State::Free;
    // Skips 0 on wrap-around, so generation 0, which a default handle carries, is never given to a
    // record.
    record.generation = record.generation == UINT32_MAX ? 1 : record.generation + 1;
    // Frees whatever the callables captured now, not at the record's next use.
    record.target.Reset();
    record.getter.Reset();
    record.setter.Reset();
    record.onComplete.Reset();
    (record.polyline.capacity() > 0 ? m_freeWithPath : m_free).push_back(index);
  }
  m_active.resize(kept);
}

int TweenManager::KillAll(const Object& target, bool complete) {
  int killed = 0;
  // While this is raised, a callback's Clear leaves the list alone and its Advance is refused.
  ++m_walkDepth;
  // Fixed up front, so tweens that completion callbacks start on the same target survive this
  // call.
  const size_t count = m_active.size();
  for (size_t i = 0; i < count; ++i) {
    Record& record = At(m_active[i]);
    if (record.state == State::Running && record.target.Get() == &target) {
      KillRecord(record, complete);
      ++killed;
    }
  }
  --m_walkDepth;
  return killed;
}

int TweenManager::KillAll(const Transform& target, bool complete) { return KillAll(target.gameObject(), complete); }

void TweenManager::Clear() {
  // Iterating directly is fine because Finish runs no callback here, so nothing can change the
  // list.
  for (const std::uint32_t index : m_active) {
    Record& record = At(index);
    if (record.state == State::Running) {
      Finish(record, false);
    }
  }
  // Inside a walk the records are only marked; a later release collects them.
  if (m_walkDepth == 0) {
    ReleaseFinished();
  }
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (const std::uint32_t index : m_active) {
    // Finished records linger in the list until the next release, so its size would count too
    // many.
    count += At(index).state == State::Running ? 1 : 0;
  }
  return count;
}

// Tween handle

bool Tween::IsActive() const {
  const auto* record = m_manager != nullptr ? m_manager->Find(*this) : nullptr;
  return record != nullptr && record->state == TweenManager::State::Running;
}

Tween& Tween::SetEase(Ease ease) {
  if (IsActive()) {
    m_manager->Find(*this)->ease = ease;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (IsActive()) {
    // Step subtracts the delay afresh each time, so changing it on a moving tween shifts its
    // progress.
    m_manager->Find(*this)->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (IsActive()) {
    m_manager->Find(*this)->unscaled = unscaledTime;
  }
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  if (IsActive()) {
    m_manager->Find(*this)->onComplete = std::move(callback);
  }
  return *this;
}

void Tween::Kill(bool complete) {
  if (IsActive()) {
    // Marks a walk for the same reason as KillAll: the completion callback runs while the record
    // is still in use. The record returns to the pool at the next release, not here.
    ++m_manager->m_walkDepth;
    m_manager->KillRecord(*m_manager->Find(*this), complete);
    --m_manager->m_walkDepth;
  }
}

float Tween::Duration() const { return IsActive() ? m_manager->Find(*this)->duration : 0.0f; }
float Tween::Elapsed() const { return IsActive() ? m_manager->Find(*this)->elapsed : 0.0f; }

} // namespace engine
