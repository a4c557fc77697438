// AnimatorController: what an Animator plays, described as plain data.
//
// A controller is a set of states, each with one clip of keyframed child transforms (local position,
// local rotation as Euler degrees, local scale, each track addressed by a child path from the animated
// object), the parameters the game sets (triggers and booleans), the transitions between states and the
// entry state. There is no blending: a transition switches state at once, and keys are interpolated
// linearly (rotations angle by angle, so a key pair 0 -> 360 is a whole turn).
//
// Ownership and order: fill an AnimatorControllerDesc (in code, or AnimatorControllerReader from a data
// file), then AnimatorController::Create checks it and resolves every name to an index once. The result
// is immutable and shared (std::shared_ptr<const AnimatorController>) by every Animator that plays it,
// so 200 units share one copy. Bad data is reported with `source` (the file or template) in each log line
// and the faulty part is dropped; only a controller without states is refused (null).
//
// Transition rules, checked by the Animator once per step before time moves on: transitions from any
// state first, then those of the current state, each in the order given; the first whose conditions all
// hold (and whose exit time, if it has one, is reached) fires, and the triggers it tested are consumed.
// A transition needs at least one condition or an exit time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class AnimProperty { LocalPosition, LocalRotation, LocalScale };

struct AnimKey {
  float time = 0;     // seconds from the clip start, >= 0
  glm::vec3 value{0}; // position, Euler degrees or scale, as the track's property says
};

struct AnimTrack {
  std::string path; // child path from the animated object ("a/b"); "" is the object
  AnimProperty property = AnimProperty::LocalPosition;
  std::vector<AnimKey> keys; // at least one; sorted by time when the controller is created
};

struct AnimClip {
  float length = 1; // seconds, > 0 (0 or less: the last key's time)
  bool loop = true; // false: one shot, holds its last pose
  std::vector<AnimTrack> tracks;
};

enum class AnimParameterType { Trigger, Bool };

struct AnimParameter {
  std::string name;
  AnimParameterType type = AnimParameterType::Trigger;
  bool defaultValue = false; // booleans only
};

enum class AnimConditionKind { Trigger, IsTrue, IsFalse };

struct AnimCondition {
  std::string parameter;
  AnimConditionKind kind = AnimConditionKind::Trigger;
};

struct AnimTransition {
  std::string from; // state name; "" = from any state
  std::string to;   // state name
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1; // in clip lengths (normalized time), >= 0; only with hasExitTime
};

struct AnimStateDesc {
  std::string name;
  AnimClip clip;
  float speed = 1; // multiplier of the animator's speed, >= 0
};

struct AnimatorControllerDesc {
  std::vector<AnimParameter> parameters;
  std::vector<AnimStateDesc> states;
  std::vector<AnimTransition> transitions;
  std::string entryState; // "" = the first state

  // Small helpers so controllers written in code read as a list.
  AnimatorControllerDesc& AddTrigger(std::string name);
  AnimatorControllerDesc& AddBool(std::string name, bool defaultValue = false);
  AnimatorControllerDesc& AddState(std::string name, AnimClip clip, float speed = 1);
  AnimatorControllerDesc& AddTransition(std::string from, std::string to, std::vector<AnimCondition> conditions,
                                        bool hasExitTime = false, float exitTime = 1);
};

class AnimatorController {
public:
  struct Condition {
    int parameter;
    AnimConditionKind kind;
  };
  struct Transition {
    int to;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
  };
  struct Track {
    int binding; // index into BindingPaths()
    AnimProperty property;
    std::vector<AnimKey> keys;
  };
  struct State {
    std::string name;
    float length; // seconds, > 0
    bool loop;
    float speed;
    std::vector<Track> tracks;
    std::vector<Transition> transitions; // any-state ones first
  };

  // Checks and resolves desc; null (after logging) when it has no usable state.
  [[nodiscard]] static std::shared_ptr<const AnimatorController> Create(AnimatorControllerDesc desc,
                                                                        std::string_view source = "controller");

  [[nodiscard]] const std::vector<State>& States() const { return m_states; }
  [[nodiscard]] const std::vector<AnimParameter>& Parameters() const { return m_parameters; }
  [[nodiscard]] const std::vector<std::string>& BindingPaths() const { return m_bindingPaths; }
  [[nodiscard]] int EntryState() const { return m_entry; }
  [[nodiscard]] int FindState(std::string_view name) const;     // -1 when missing
  [[nodiscard]] int FindParameter(std::string_view name) const; // -1 when missing
  [[nodiscard]] const std::string& Source() const { return m_source; }

private:
  std::string m_source;
  std::vector<AnimParameter> m_parameters;
  std::vector<State> m_states;
  std::vector<std::string> m_bindingPaths; // one per distinct child path of every track
  int m_entry = 0;
};

} // namespace engine
