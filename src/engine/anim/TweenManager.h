// TweenManager: the game's tween engine. Moves, local moves, rotations, scales, float fades and path
// moves of scene objects over time, with an ease, a delay, scaled or unscaled time, a completion
// callback and kill with or without completing.
//
// Why our own: the tweening library Debian packages (tweeny 3) was tried first. It has no kill, no
// completion callbacks and no rotations, does not build its elastic eases for glm vectors, and when two
// callbacks remove themselves in one step it drops the wrong one; wrapping it would have meant
// rewriting most of it anyway.
//
// Ownership: the manager owns every tween record; callers hold Tween handles (Tween.h), which never
// dangle. A tween refers to its target through a WeakRef: a tween whose target object was destroyed is
// dropped quietly on its next step (no callback). Float tweens take an optional owner object for the
// same purpose; a getter or setter that captures anything else must outlive the tween itself.
//
// Call order, once per frame in the Tweens phase (Frame.h), by the host:
//   TweenManager::RegisterFrameSystems(loop);   // AdvanceAll in the Tweens phase
// AdvanceAll steps the default manager with Time::DeltaTime() (scaled) or Time::UnscaledDeltaTime()
// (tweens with SetUpdate(true)). A tween created before the Tweens phase of a frame gets that frame's
// step; it reads its start value on that first step (after its delay), not when it is created.
//
// During a walk (Advance running the tweens, or KillAll completing them) callbacks may create and kill
// tweens, including the one whose callback is running:
//   - a kill takes effect at once: the tween is never stepped again, and with complete its end value and
//     callback are applied before Kill returns;
//   - a tween created during Advance joins the list at once but gets its first step in the next Advance;
//   - finished records go back to the pool at the end of Advance, so no handle is reused mid-walk.
// Advance itself is not re-entrant (a nested call is refused with an error line).
//
// Memory: records are pooled and keep their path storage between uses; callbacks, getters and setters
// are InlineFunctions. A steady frame (same number of tweens, small captures) allocates nothing.
// The run's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/Ease.h"
#include "engine/anim/InlineFunction.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenPath.h"
#include "engine/core/Object.h"

namespace engine {

class FrameLoop;

class Transform;

using FloatGetter = InlineFunction<float()>;
using FloatSetter = InlineFunction<void(float)>;

struct PathOptions {
  PathType type = PathType::Linear;
  int samplesPerSegment = 10; // Catmull-Rom polyline samples per segment, >= 1
  bool faceAlongPath = false; // turn the transform's forward (+Z) toward the direction of travel
  bool local = false;         // points are local positions (relative to the parent); default world
};

class TweenManager {
public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager the game uses (Tweens:: functions below and AdvanceAll).
  static TweenManager& Default();
  // Steps the default manager with this frame's engine::Time.
  static void AdvanceAll();
  // Puts AdvanceAll into the frame loop's Tweens phase.
  static void RegisterFrameSystems(FrameLoop& loop);

  // Steps every tween: scaled tweens by scaledDelta, unscaled ones by unscaledDelta (seconds, >= 0).
  void Advance(float scaledDelta, float unscaledDelta);

  // Transform tweens; duration in seconds, >= 0 (0 completes on the first step). Default ease OutQuad.
  Tween Move(Transform& target, const glm::vec3& worldPosition, float duration);
  Tween LocalMove(Transform& target, const glm::vec3& localPosition, float duration);
  // To a rotation given as Euler degrees, the shortest way round.
  Tween Rotate(Transform& target, const glm::vec3& worldEulerDegrees, float duration);
  Tween LocalRotate(Transform& target, const glm::vec3& localEulerDegrees, float duration);
  // By an Euler offset from the start angles, interpolated angle by angle, so (0, 1080, 0) spins three
  // whole turns.
  Tween RotateBy(Transform& target, const glm::vec3& worldEulerDelta, float duration);
  Tween LocalRotateBy(Transform& target, const glm::vec3& localEulerDelta, float duration);
  Tween Scale(Transform& target, const glm::vec3& localScale, float duration);
  // Along a path that starts at the transform's position when the tween starts and runs through
  // `points` (a first point equal to the start is not doubled); constant speed along the path.
  // No points: the transform holds still for the duration, then the tween completes.
  Tween Path(Transform& target, std::span<const glm::vec3> points, float duration, const PathOptions& options = {});

  // Any float: getter reads the start value, setter writes each step. `owner` (may be null) is the
  // object the tween belongs to: KillAll(owner) finds it and it is dropped when the owner is destroyed.
  Tween Float(Object* owner, FloatGetter getter, FloatSetter setter, float to, float duration);
  // A fade of anything with float Alpha() and SetAlpha(float) (a CanvasGroup, an Image) that is an Object.
  template <typename T> Tween Fade(T& target, float alpha, float duration) {
    T* p = &target;
    return Float(
        p, [p] { return p->Alpha(); }, [p](float a) { p->SetAlpha(a); }, alpha, duration);
  }

  // Kills every active tween of the target (for a Transform: of its game object). Returns how many.
  int KillAll(const Object& target, bool complete = false);
  int KillAll(const Transform& target, bool complete = false);
  // Kills everything without completing (scene teardown, tests).
  void Clear();

  [[nodiscard]] int ActiveCount() const;
  // Sizes the pool up front so the first frames do not allocate either.
  void Reserve(int tweenCount);
  // Also gives pathCount free records room for a path of up to 7 points, so that many path moves can
  // run at once without allocating (samplesPerSegment as in PathOptions).
  void ReservePaths(int pathCount, int samplesPerSegment = 10);

private:
  friend class Tween;
  enum class Kind : std::uint8_t { Move, LocalMove, Rotate, LocalRotate, RotateBy, LocalRotateBy, Scale, Float, Path };
  enum class State : std::uint8_t { Free, Running, Finished };
  struct Record;

  Tween Create(Kind kind, Object* target, float duration);
  Tween TransformTween(Kind kind, Transform& target, const glm::vec3& to, float duration);
  [[nodiscard]] Record* Find(const Tween& handle) const;
  [[nodiscard]] Record& At(std::uint32_t index) const;
  bool Step(Record& record, float delta); // false when the target is gone (the record is finished)
  bool Begin(Record& record);             // reads the start values; false when the target is gone
  void Apply(Record& record, float eased, bool atEnd);
  void Finish(Record& record, bool runCallback);
  void KillRecord(Record& record, bool complete);
  void ReleaseFinished();
  static void ReservePathRoom(Record& record, size_t points, int samplesPerSegment);

  std::vector<std::unique_ptr<Record[]>> m_chunks; // stable addresses: callbacks may grow the pool
  std::vector<std::uint32_t> m_free;               // free record indices
  std::vector<std::uint32_t> m_freeWithPath;       // free records that keep path storage from earlier use
  std::vector<std::uint32_t> m_active;             // records in creation order
  std::uint32_t m_capacity = 0;
  int m_walkDepth = 0;
};

// The default manager's factories, for game code: Tweens::Move(transform, to, 0.5f).SetEase(...).
namespace Tweens {
inline Tween Move(Transform& t, const glm::vec3& to, float d) { return TweenManager::Default().Move(t, to, d); }
inline Tween LocalMove(Transform& t, const glm::vec3& to, float d) {
  return TweenManager::Default().LocalMove(t, to, d);
}
inline Tween Rotate(Transform& t, const glm::vec3& euler, float d) {
  return TweenManager::Default().Rotate(t, euler, d);
}
inline Tween LocalRotate(Transform& t, const glm::vec3& euler, float d) {
  return TweenManager::Default().LocalRotate(t, euler, d);
}
inline Tween RotateBy(Transform& t, const glm::vec3& delta, float d) {
  return TweenManager::Default().RotateBy(t, delta, d);
}
inline Tween LocalRotateBy(Transform& t, const glm::vec3& delta, float d) {
  return TweenManager::Default().LocalRotateBy(t, delta, d);
}
inline Tween Scale(Transform& t, const glm::vec3& to, float d) { return TweenManager::Default().Scale(t, to, d); }
inline Tween Path(Transform& t, std::span<const glm::vec3> points, float d, const PathOptions& options = {}) {
  return TweenManager::Default().Path(t, points, d, options);
}
inline Tween Float(Object* owner, FloatGetter getter, FloatSetter setter, float to, float d) {
  return TweenManager::Default().Float(owner, std::move(getter), std::move(setter), to, d);
}
template <typename T> Tween Fade(T& target, float alpha, float d) {
  return TweenManager::Default().Fade(target, alpha, d);
}
inline int KillAll(const Object& target, bool complete = false) {
  return TweenManager::Default().KillAll(target, complete);
}
inline int KillAll(const Transform& target, bool complete = false) {
  return TweenManager::Default().KillAll(target, complete);
}
} // namespace Tweens

} // namespace engine
