// TriggerDispatch: finds the trigger contacts that started since the last frame and delivers OnTriggerEnter.
//
// Call order, once per frame in the TriggerContacts phase (Frame.h), before the updates:
//   TriggerDispatch::RegisterFrameSystems(loop);   // FindContacts(loop.scene()) in TriggerContacts
// One pass, as FindContacts runs it:
//   1. each live collider's world shape now, and its motion since the last pass (its centre then to now)
//   2. broad phase: sort-and-sweep along X over boxes that hold each shape over its whole motion
//   3. narrow phase: pairs on two different objects with at least one trigger, tested with SweptOverlap
//      (Sweep.h) over both motions; these pairs touch during this frame
//   4. the pairs that touch now and did not in the last pass are new contacts; the touching set is kept
//   5. enters, new contacts in the order found: every enabled component of the first collider's object
//      gets OnTriggerEnter(second collider), in component order, then every enabled component of the
//      second's object gets OnTriggerEnter(first collider)
// A contact means "touching at some moment of the frame's motion", so a pass through a line however thin,
// at any speed and frame time, is one contact and one enter for each component. A contact lasts while the
// two touch during every pass; after a pass without touching, meeting again is a new contact.
//
// During the enters the scene is walked (Scene::WalkScope), so destroys are deferred as everywhere. A hook
// may disable, deactivate or destroy colliders: a disabled or deactivated collider leaves its contacts at
// once; one that is no longer enabled and active, or whose object is to be destroyed, gets and gives no
// more enters in this pass. Colliders enabled during the pass join the next one.
//
// State (the live colliders, the touching pairs, scratch storage) belongs to the run (EngineContext). A
// steady pass allocates nothing once its storage has grown to the number of colliders and contacts. 320
// colliders, 300 of them moving, cost about 50 microseconds a pass in a release build, a fifth of it the
// world matrices of the moved objects (bench/physics). The run's thread only.
#pragma once

namespace engine {

class Collider;
class FrameLoop;
class Scene;

class TriggerDispatch {
public:
  // Puts FindContacts(loop.scene()) into the frame loop's TriggerContacts phase.
  static void RegisterFrameSystems(FrameLoop& loop);

  // One contact pass over the run's live colliders; the enters walk scene.
  static void FindContacts(Scene& scene);

  // Pairs that touched in the last pass (and have not left since).
  [[nodiscard]] static int ContactCount();
  // Colliders taking part in contacts.
  [[nodiscard]] static int LiveCount();

private:
  friend class Collider;

  static void Track(Collider& collider);
  static void Untrack(Collider& collider);
  static void Deliver(Collider& to, Collider& other);
};

} // namespace engine
