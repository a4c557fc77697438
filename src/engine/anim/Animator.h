// Animator: plays an AnimatorController on a game object and its children.
//
// The game drives it with SetTrigger / ResetTrigger / SetBool, Speed, Play(state) and Rebind; the clip
// of the current state writes local positions, rotations and scales of the children its tracks name.
//
// Binding: on its first step (and on Rebind) the animator looks up every child path of the controller
// under its own transform, keeps weak references to them and records their pose then: that first pose
// is the rest pose. A path that is not there is logged once per bind and its tracks are skipped.
//
// Call order, once per frame in the Animation phase (Frame.h), by the host:
//   Animator::RegisterFrameSystems(loop);   // AdvanceAll in the Animation phase
// AdvanceAll steps every enabled animator on an active object, in the order they were enabled, with
// Time::DeltaTime() (or the unscaled time when unscaledTime is set). One step: fire at most one
// transition (see AnimatorController.h), move the state's clock by dt * Speed() * state speed, write
// the pose (only where frames are drawn: FrameLoop::FramesDrawn; the states and clocks run everywhere, the
// pose is only looks). A trigger set before the Animation phase is seen in the same frame's step; an unconsumed
// trigger stays set until a transition uses it or ResetTrigger clears it. Play and Rebind switch state
// at once; the new pose is written on the next step. No game code runs during the walk.
//
// Every setting is a plain setter or field, for the component registry: controller, speed, unscaledTime.
// A template names its controller by resource path ({ "type": "Animator", "controller": "Anim/Worker" },
// AnimatorControllerReader.h): the animator loads it when it wakes or, when the path was set later, at its
// next step, parameter or Play call; a path that cannot be used leaves it without a controller (the reader
// logged why). SetController in code wins over the path. The run's thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class FrameLoop;

class Animator final : public Component {
public:
  Animator() = default;
  ~Animator() override;

  [[nodiscard]] std::string_view TypeName() const override { return "Animator"; }

  bool unscaledTime = false;  // true: steps with unscaled time (UI animations while the game is paused)
  std::string controllerPath; // resource path of the controller file ("Anim/Worker"); "" for none

  // A new controller starts from its entry state with default parameters; the pose of the old one is
  // set back to rest first. Null stops animating.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  [[nodiscard]] const AnimatorController* Controller() const { return m_controller.get(); }

  [[nodiscard]] float Speed() const { return m_speed; }
  void SetSpeed(float speed); // multiplier, >= 0 (0 holds the pose)

  // Parameters by name; an unknown name (or the wrong kind) is logged and ignored.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  [[nodiscard]] bool IsTriggerSet(std::string_view name) const;

  // Switches to the state at once, at normalizedTime (in clip lengths, >= 0). Unknown state: logged.
  void Play(std::string_view stateName, float normalizedTime = 0);
  // Back to the rest pose, the entry state and default parameters; child paths are looked up again.
  void Rebind();

  [[nodiscard]] std::string_view CurrentStateName() const;
  [[nodiscard]] bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
  // Time in the current state in clip lengths (1.5 = one and a half plays of the clip).
  [[nodiscard]] float NormalizedTime() const;

  // One step of dt seconds, pose included (tests and tools may call it directly).
  void Advance(float dt) { Step(dt, true); }
  static void AdvanceAll();
  // Puts AdvanceAll into the frame loop's Animation phase.
  static void RegisterFrameSystems(FrameLoop& loop);

protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

private:
  struct Pose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
  };

  void LoadControllerPath();
  void EnsureController(); // loads controllerPath if it was set and not loaded yet
  void Bind();
  void RestorePose();
  void ResetParameters();
  void EnterState(int state, float normalizedTime);
  void Step(float dt, bool writePose);
  void CheckTransitions();
  void WritePose();
  [[nodiscard]] int Parameter(std::string_view name, AnimParameterType type, const char* operation) const;

  std::shared_ptr<const AnimatorController> m_controller;
  std::vector<WeakRef<GameObject>> m_bindings; // one per controller binding path
  std::vector<Pose> m_restPose;                // parallel to m_bindings
  std::vector<bool> m_restCaptured;            // parallel to m_bindings
  std::vector<unsigned char> m_parameters;     // bool values; 1 = trigger set
  float m_speed = 1;
  int m_state = -1;
  float m_time = 0; // seconds into the current loop of the clip
  int m_loops = 0;  // whole plays of a looping clip so far
  bool m_bound = false;
  bool m_pathLoaded = false; // controllerPath was resolved, or SetController chose a controller
};

} // namespace engine
